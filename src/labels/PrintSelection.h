#pragma once
// The items a print run prints: the list's selected items in list order. The run asks for
// them once, in order, so a list that holds only the items' ids fetches them as it goes.
#include <functional>
#include <vector>

#include "db/Item.h"

class PrintSelection {
public:
    virtual ~PrintSelection() = default;
    // No item is listed, or none is selected: a run does nothing.
    virtual bool empty() const = 0;
    // Hands every selected item to `take`, in list order.
    virtual void forEach(const std::function<void(const Item&)>& take) const = 0;
};

// Items already at hand, all of them selected: a file's rows, the database's matches.
class ItemsAtHand : public PrintSelection {
public:
    ItemsAtHand() = default;
    explicit ItemsAtHand(std::vector<Item> items) : items_(std::move(items)) {}
    void add(Item item) { items_.push_back(std::move(item)); }
    const std::vector<Item>& items() const { return items_; }
    bool empty() const override { return items_.empty(); }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (const Item& item : items_)
            take(item);
    }

private:
    std::vector<Item> items_;
};
