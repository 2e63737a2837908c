#pragma once
// A window of the real program on a private display, as the desktop shows it: its size from
// the X server and what a screenshot of it measures.
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

namespace programtest {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
};

inline std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << "x" << s.height; }

class DesktopWindow {
public:
    DesktopWindow(const testsupport::PrivateDisplay& display, std::string id, std::string shotFile)
        : display_(display), id_(std::move(id)), shotFile_(std::move(shotFile))
    {
    }

    Size size() const
    {
        std::istringstream shell(
            testsupport::runCommand(display_.env() + "xdotool getwindowgeometry --shell " + id_).output);
        Size s;
        for (std::string line; std::getline(shell, line);) {
            if (line.rfind("WIDTH=", 0) == 0)
                s.width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0)
                s.height = std::stoi(line.substr(7));
        }
        return s;
    }

    // The window's size and what `measure` finds on a screenshot of it, once the window is as
    // `wanted` says and the measure stops changing (the window is painted at that size);
    // nullopt when it never is. `measure` gives nullopt for a screenshot it cannot measure.
    template <class Measure>
    auto settled(const std::function<bool(const Size&)>& wanted, Measure measure) const
        -> std::optional<std::pair<Size, typename decltype(measure(QImage()))::value_type>>
    {
        decltype(measure(QImage())) last;
        for (int i = 0; i < 100; ++i) {
            const Size window = size();
            decltype(measure(QImage())) now;
            if (display_.grabWindow(id_, shotFile_))
                now = measure(QImage(QString::fromStdString(shotFile_)));
            if (wanted(window) && now && last && *now == *last)
                return std::pair{window, *now};
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::nullopt;
    }

private:
    const testsupport::PrivateDisplay& display_;
    std::string id_;
    std::string shotFile_;
};

} // namespace programtest
