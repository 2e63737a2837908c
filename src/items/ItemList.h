#pragma once
// The item list and the Record table: which items a query lists, and their rows.
#include "db/Item.h"

#include <span>
#include <string>
#include <vector>

class ItemGridModel;

// The identifiers of the records the query text selects, in its order; the read ends with a
// commit. A text that does not compile lists nothing.
std::vector<oid_t> listedItems(const std::string& queryText);

// The items with these identifiers, in this order; removed ones are left out. Inside an
// action's open transaction it reads there; otherwise in a read of its own, which it ends.
std::vector<Item> fetchItems(std::span<const oid_t> ids);

// Lists the records the query text selects, selects row 1 alone, then commits to end the read.
// A text that does not compile leaves the list empty.
void loadItemList(ItemGridModel& grid, const std::string& queryText);
