#include "items/ReadAhead.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kChunks = 4; // three filled ahead while the reader takes one

class ReadAheadReader : public PartReader {
public:
    // Takes source; gives it back when it raises.
    explicit ReadAheadReader(std::unique_ptr<PartReader>& source) : source_(std::move(source))
    {
        try {
            for (auto& chunk : chunks_)
                chunk.bytes = std::make_unique_for_overwrite<char[]>(kChunk);
            thread_ = std::thread([this] { fill(); });
        } catch (...) {
            source = std::move(source_);
            throw;
        }
    }

    ~ReadAheadReader() override
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    std::size_t read(char* buffer, std::size_t size) override
    {
        if (!holding_ || at_ == held_) {
            std::unique_lock lock(mutex_);
            if (holding_) { // the chunk read out goes back to the filler
                ++taken_;
                holding_ = false;
                changed_.notify_all();
            }
            changed_.wait(lock, [&] { return filled_ > taken_ || ended_; });
            if (filled_ == taken_) {
                if (error_)
                    std::rethrow_exception(error_);
                return 0;
            }
            holding_ = true;
            held_ = chunks_[taken_ % kChunks].size;
            at_ = 0;
        }
        const std::size_t n = std::min(size, held_ - at_);
        std::memcpy(buffer, chunks_[taken_ % kChunks].bytes.get() + at_, n);
        at_ += n;
        return n;
    }

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    // The filler's thread: chunk i goes to chunks_[i % kChunks] once the reader has
    // given that one back.
    void fill()
    {
        for (std::size_t next = 0;; ++next) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || next < taken_ + kChunks; });
                if (stop_)
                    return;
            }
            Chunk& chunk = chunks_[next % kChunks];
            std::exception_ptr error;
            try {
                chunk.size = source_->read(chunk.bytes.get(), kChunk);
            } catch (...) {
                error = std::current_exception();
                chunk.size = 0;
            }
            std::lock_guard lock(mutex_);
            if (chunk.size > 0) {
                ++filled_;
            } else {
                error_ = error;
                ended_ = true;
            }
            changed_.notify_all();
            if (ended_)
                return;
        }
    }

    std::unique_ptr<PartReader> source_;
    std::array<Chunk, kChunks> chunks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t filled_ = 0, taken_ = 0; // chunks so far
    bool ended_ = false, stop_ = false;
    std::exception_ptr error_;
    // The reader's own: whether it holds chunk taken_, its size, what it read of it.
    bool holding_ = false;
    std::size_t held_ = 0, at_ = 0;
    std::thread thread_;
};

} // namespace

std::unique_ptr<PartReader> readAhead(std::unique_ptr<PartReader> source)
{
    try {
        return std::make_unique<ReadAheadReader>(source);
    } catch (const std::system_error&) {
        return source; // no thread to be had: read as the bytes come
    }
}
