/*
 * Implements the out-of-line parts of ReadingTable: case-blind field lookup, interning of repeated
 * texts, appending packed rows into chunks of 65536, reading them back, and emptying or swapping
 * tables. Each append takes a row from newRow and stores mode, unit and range as dictionary ids.
 * Emptying or swapping advances the generation counter.
 */
#include "record/ReadingTable.h"

#include "record/ShortText.h"

#include <algorithm>
#include <cstring>

namespace valdrin {

namespace {
// Only ASCII A to Z are folded; any other byte is compared as it is.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
} // namespace

std::optional<Field> fieldByName(std::string_view name)
{
    // The length is checked first, so std::equal never reads past name; "unit" matches "Unit" at
    // index 4 and gives Field::Unit.
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::string_view candidate = kFieldNames[i];
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [](char a, char b) { return lower(a) == lower(b); }))
            return static_cast<Field>(i);
    }
    return std::nullopt;
}

ReadingTable::ReadingTable() = default;
ReadingTable::ReadingTable(ReadingTable&&) noexcept = default;
ReadingTable& ReadingTable::operator=(ReadingTable&&) noexcept = default;
ReadingTable::~ReadingTable() = default;

uint32_t ReadingTable::Dictionary::internOther(std::string_view text)
{
    // An empty text always gets id 0, the empty string at texts[0], and never enters the map.
    if (text.empty())
        return lastId = 0;
    const std::string key(text);
    auto found = ids.find(key);
    if (found != ids.end())
        return lastId = found->second;
    // A new id is the next index of texts, so ids stay dense: with texts {"", "DC"}, "AC" gets 2.
    // Setting lastId lets the inline intern skip the map when the next row repeats the text.
    const auto id = static_cast<uint32_t>(texts.size());
    texts.push_back(key);
    ids.emplace(key, id);
    return lastId = id;
}

void ReadingTable::addChunk()
{
    // Not zeroed: every append sets each field a reader looks at.
    chunks_.push_back(std::make_unique_for_overwrite<PackedRow[]>(kChunkRows));
}

void ReadingTable::append(const TableRow& in)
{
    PackedRow& row = newRow();
    // A null number is stored as 0; the flags set below tell it from a real 0.
    row.no = in.No.value_or(0);
    row.timeMs = in.TimeMs.value_or(0);
    row.mode = modes_.intern(cut(in.DCAC));
    row.unit = units_.intern(cut(in.Unit));
    row.range = ranges_.intern(cut(in.Auto));
    row.flags = static_cast<uint8_t>((in.No ? NoSet : 0) | (in.TimeMs ? TimeSet : 0) | (in.logged ? Logged : 0));
    const std::string_view v = cut(in.Value);
    row.valueLength = static_cast<uint8_t>(v.size());
    shorttext::copy(row.value, v.data(), v.size());
    if (in.logged)
        ++loggedCount_;
}

TableRow ReadingTable::row(std::size_t index) const
{
    TableRow out;
    out.No = no(index);
    out.TimeMs = timeMs(index);
    out.DCAC = text(index, Field::DCAC);
    out.Value = text(index, Field::Value);
    out.Unit = text(index, Field::Unit);
    out.Auto = text(index, Field::Auto);
    out.logged = logged(index);
    return out;
}

void ReadingTable::clear()
{
    // All chunks are freed, where dropRows keeps the first.
    chunks_.clear();
    size_ = 0;
    loggedCount_ = 0;
    // A fresh Dictionary puts the empty text back at id 0 and resets lastId.
    modes_ = Dictionary();
    units_ = Dictionary();
    ranges_ = Dictionary();
    ++generation_;
}

void ReadingTable::dropRows()
{
    // A table fed from outside may have interned many texts; those few a meter shows
    // are kept, a long list is not.
    constexpr std::size_t kKeptTexts = 256;
    // With size_ at 0 and one chunk left, newRow reuses chunk 0 instead of adding one.
    if (chunks_.size() > 1)
        chunks_.resize(1);
    size_ = 0;
    loggedCount_ = 0;
    // A dictionary of 256 texts or fewer keeps its ids, so lastId stays valid.
    for (Dictionary* dictionary : {&modes_, &units_, &ranges_})
        if (dictionary->texts.size() > kKeptTexts)
            *dictionary = Dictionary();
    ++generation_;
}

void ReadingTable::swap(ReadingTable& other) noexcept
{
    using std::swap;
    swap(chunks_, other.chunks_);
    swap(size_, other.size_);
    swap(loggedCount_, other.loggedCount_);
    swap(modes_, other.modes_);
    swap(units_, other.units_);
    swap(ranges_, other.ranges_);
    // The generations are not swapped; both advance because each table now holds other rows.
    ++generation_;
    ++other.generation_;
}

std::size_t ReadingTable::bytesReserved() const
{
    // Every chunk counts in full, even the last one while partly filled.
    std::size_t bytes = chunks_.size() * kChunkRows * sizeof(PackedRow);
    for (const Dictionary* d : {&modes_, &units_, &ranges_})
        for (const std::string& t : d->texts)
            bytes += sizeof(std::string) + t.capacity() + 32;
    return bytes;
}

} // namespace valdrin
