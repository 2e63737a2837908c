#include "db/Item.h"

namespace {

const char* text(const char* field) { return field ? field : ""; }

} // namespace

Item itemOf(oid_t id, const Record& record)
{
    Item item;
    item.id = id;
    item.barcode = text(record.barcode);
    item.strings = {text(record.string1), text(record.string2), text(record.string3),
                    text(record.string4), text(record.string5), text(record.string6)};
    item.remark = text(record.remark);
    item.count = record.count;
    return item;
}

Record recordOf(const Item& item)
{
    Record record;
    record.barcode = item.barcode.c_str();
    record.string1 = item.strings[0].c_str();
    record.string2 = item.strings[1].c_str();
    record.string3 = item.strings[2].c_str();
    record.string4 = item.strings[3].c_str();
    record.string5 = item.strings[4].c_str();
    record.string6 = item.strings[5].c_str();
    record.remark = item.remark.c_str();
    record.count = static_cast<std::int16_t>(item.count);
    return record;
}
