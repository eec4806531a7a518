#include "record/XmlPacketReader.h"

#include "record/ShortText.h"

#include "base/IntegerValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace valdrin {

namespace {

constexpr std::size_t kMaxAttributes = 16;
// The one item that grows with the table is PARAMS with its change log (13 bytes a
// row); this bound fails a runaway tag clearly instead of exhausting memory.
constexpr std::size_t kMaxItemBytes = std::size_t{1} << 30;
// An item cut by the end of a block is completed from the next block in pieces of at
// least this size, so that a short cut row costs a short copy.
constexpr std::size_t kMinJoinBytes = 4096;

enum NameClass : uint8_t { Space = 1, NameStart = 2, NameChar = 4, AttributeNameChar = 8 };
constexpr std::array<uint8_t, 256> kNameClass = [] {
    std::array<uint8_t, 256> classes{};
    for (const char c : {' ', '\t', '\r', '\n'})
        classes[static_cast<unsigned char>(c)] = Space;
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        const bool name = start || (c >= '0' && c <= '9') || c == '.' || c == '-';
        // Attribute names of ROW are the field names unchanged, so "DC/AC" carries a slash.
        const bool attribute = name || c == '/';
        classes[c] |= static_cast<uint8_t>((start ? NameStart : 0) | (name ? NameChar : 0) |
                                           (attribute ? AttributeNameChar : 0));
    }
    return classes;
}();

bool is(char c, NameClass kind) { return (kNameClass[static_cast<unsigned char>(c)] & kind) != 0; }
bool isSpace(char c) { return is(c, Space); }
bool isNameStart(char c) { return is(c, NameStart); }
bool isNameChar(char c) { return is(c, NameChar); }
bool isAttributeNameChar(char c) { return is(c, AttributeNameChar); }

// Kept as pointers and sizes, each stored on its own: building string_views in place
// made the scanner stall on reloading them.
struct Attribute {
    const char* nameData = nullptr;
    std::size_t nameSize = 0;
    const char* valueData = nullptr;  // still escaped
    std::size_t valueSize = 0;
    bool plain = true;  // nothing to decode: no escape, no raw tab, CR or LF
    std::string_view name() const { return {nameData, nameSize}; }
    std::string_view value() const { return {valueData, valueSize}; }
};

// Byte classes of attribute values, looked up once per byte.
enum ValueClass : uint8_t { Plain, Decode, Less, DoubleQuote, SingleQuote };
constexpr std::array<uint8_t, 256> kValueClass = [] {
    std::array<uint8_t, 256> classes{};
    classes['&'] = classes['\t'] = classes['\r'] = classes['\n'] = Decode;
    classes['<'] = Less;
    classes['"'] = DoubleQuote;
    classes['\''] = SingleQuote;
    return classes;
}();

enum class Scan { Item, Space, NeedMore, Bad };

// Raw tab, CR and LF inside a value read as blanks.
bool readsAsBlank(char c) { return c == '\t' || c == '\r' || c == '\n'; }

bool digitValue(char d, bool hex, unsigned& digit)
{
    if (d >= '0' && d <= '9') digit = static_cast<unsigned>(d - '0');
    else if (hex && d >= 'a' && d <= 'f') digit = static_cast<unsigned>(d - 'a' + 10);
    else if (hex && d >= 'A' && d <= 'F') digit = static_cast<unsigned>(d - 'A' + 10);
    else return false;
    return true;
}

// The character of a reference's number, decimal or with x hexadecimal ("65", "x41").
bool referencedCharacter(std::string_view number, char& c)
{
    const bool hex = number[0] == 'x';
    const std::string_view digits = number.substr(hex ? 1 : 0);
    if (digits.empty())
        return false;
    unsigned value = 0;
    for (const char d : digits) {
        unsigned digit;
        if (!digitValue(d, hex, digit))
            return false;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 255)
            return false;  // the texts are 8-bit
    }
    if (value == 0)
        return false;
    c = static_cast<char>(value);
    return true;
}

// The character an escape names (the text between & and ;).
bool escapedCharacter(std::string_view name, char& c)
{
    if (name == "lt") c = '<';
    else if (name == "gt") c = '>';
    else if (name == "amp") c = '&';
    else if (name == "apos") c = '\'';
    else if (name == "quot") c = '"';
    else if (name.size() >= 2 && name[0] == '#') return referencedCharacter(name.substr(1), c);
    else return false;  // no other entity exists in a packet
    return true;
}

// Decodes escapes and character references; raw tab, CR and LF read as blanks.
// out views raw itself when there is nothing to decode, else scratch.
bool unescape(const Attribute& attribute, std::string& scratch, std::string_view& out)
{
    const std::string_view raw = attribute.value();
    std::size_t i = 0;
    while (!attribute.plain && i < raw.size() && raw[i] != '&' && !readsAsBlank(raw[i]))
        ++i;
    if (attribute.plain || i == raw.size()) {
        out = raw;
        return true;
    }
    scratch.assign(raw.substr(0, i));
    while (i < raw.size()) {
        const char c = raw[i];
        if (c != '&') {
            scratch += readsAsBlank(c) ? ' ' : c;
            ++i;
            continue;
        }
        const auto semicolon = raw.find(';', i);
        char decoded = 0;
        if (semicolon == std::string_view::npos || semicolon - i > 10 ||
            !escapedCharacter(raw.substr(i + 1, semicolon - i - 1), decoded))
            return false;
        scratch += decoded;
        i = semicolon + 1;
    }
    out = scratch;
    return true;
}

bool unsignedNumber(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// HH:MM:SSSSS, the last five digits the milliseconds within the minute.
bool packetTime(std::string_view text, int32_t& ms)
{
    if (text.size() != 11 || text[2] != ':' || text[5] != ':')
        return false;
    // Each digit on its own: a million rows pass through here.
    unsigned d[11];
    for (std::size_t k = 0; k < 11; ++k)
        d[k] = static_cast<unsigned>(static_cast<unsigned char>(text[k])) - '0';
    if (d[0] > 9 || d[1] > 9 || d[3] > 9 || d[4] > 9 || d[6] > 9 || d[7] > 9 || d[8] > 9 || d[9] > 9 || d[10] > 9)
        return false;
    const unsigned hour = d[0] * 10 + d[1], minute = d[3] * 10 + d[4];
    const unsigned withinMinute = d[6] * 10000 + d[7] * 1000 + d[8] * 100 + d[9] * 10 + d[10];
    if (hour > 23 || minute > 59 || withinMinute > 59999)
        return false;
    ms = static_cast<int32_t>(hour * 3600000 + minute * 60000 + withinMinute);
    return true;
}

// The field an attribute of a ROW names; the writer's own order and spelling are
// tried first (next is the field after the last one found).
std::optional<Field> rowField(std::string_view name, std::size_t next)
{
    if (next < kFieldCount && kFieldNames[next] == name)
        return static_cast<Field>(next);
    return fieldByName(name);
}

} // namespace

struct PacketTag {
    enum Kind { Start, End, Empty, Declaration } kind = Start;
    std::string_view name;
    std::array<Attribute, kMaxAttributes> attributes;
    std::size_t count = 0;
};

namespace {

// Scans one item at the front of s: a run of white space or one tag.
Scan scanItem(std::string_view s, std::size_t& length, PacketTag& tag, std::string& why);

} // namespace

XmlPacketReader::XmlPacketReader(ReadingTable& table) : table_(table) {}

bool XmlPacketReader::fail(std::string reason)
{
    if (failure_.empty())
        failure_ = std::move(reason) + " (at byte " + std::to_string(consumedBefore_ + pos_) + ")";
    return false;
}

bool XmlPacketReader::feed(std::string_view block)
{
    if (!failure_.empty())
        return false;
    std::size_t at = 0;  // first byte of block not yet scanned or kept
    // An item cut by the end of the last block: complete it from the front of this one,
    // in pieces that grow with it, then go on in the block itself.
    while (!buffer_.empty() && at < block.size()) {
        const std::size_t kept = buffer_.size();
        const std::size_t n = std::min(block.size() - at, std::max(kept, kMinJoinBytes));
        buffer_.append(block.data() + at, n);
        at += n;
        if (buffer_.size() < retryAt_)
            continue;
        pos_ = 0;
        if (!scanAvailable(buffer_, false))
            return false;
        consumedBefore_ += pos_;
        if (pos_ >= kept) {
            at -= buffer_.size() - pos_;  // those bytes are still in the block
            buffer_.clear();
        } else {
            buffer_.erase(0, pos_);
        }
    }
    if (!buffer_.empty() || at == block.size())
        return true;
    // Scanned where the file's block lies; only a cut item at its end is kept.
    const std::string_view rest = block.substr(at);
    pos_ = 0;
    if (!scanAvailable(rest, false))
        return false;
    consumedBefore_ += pos_;
    buffer_.assign(rest.substr(pos_));
    return true;
}

bool XmlPacketReader::finish()
{
    if (!failure_.empty())
        return false;
    pos_ = 0;
    if (!scanAvailable(buffer_, true))
        return false;
    if (state_ != State::Done)
        return fail("the packet ends early");
    return true;
}

bool XmlPacketReader::scanAvailable(std::string_view data, bool atEnd)
{
    PacketTag tag;
    std::string why;
    while (pos_ < data.size()) {
        if (state_ == State::InRowData && awaitEnd_.empty()) {
            // Row after row as this system writes them; anything else, and a row cut
            // by the end of the data, goes to the general scanner below.
            const std::size_t taken = takeWrittenRow(data.data() + pos_, data.data() + data.size());
            if (taken > 0) {
                pos_ += taken;
                continue;
            }
        }
        std::size_t length = 0;
        const std::string_view rest = data.substr(pos_);
        switch (scanItem(rest, length, tag, why)) {
        case Scan::Space:
            if (state_ == State::Start)
                state_ = State::Prolog;  // the declaration may only come first
            pos_ += length;
            break;
        case Scan::Item:
            if (!take(tag))
                return false;
            pos_ += length;
            break;
        case Scan::NeedMore:
            if (atEnd)
                return fail("the packet ends inside a tag");
            if (rest.size() > kMaxItemBytes)
                return fail("a tag is too long");
            retryAt_ = 2 * rest.size();  // grows geometrically for a long tag
            return true;
        case Scan::Bad: return fail(why);
        }
    }
    retryAt_ = 0;
    return true;
}

namespace {

bool attributeGivenTwice(const PacketTag& tag)
{
    for (std::size_t i = 0; i < tag.count; ++i)
        for (std::size_t k = i + 1; k < tag.count; ++k)
            if (tag.attributes[i].name() == tag.attributes[k].name())
                return true;
    return false;
}

bool isTag(const PacketTag& tag, PacketTag::Kind kind, std::string_view name)
{
    return tag.kind == kind && tag.name == name;
}

} // namespace

bool XmlPacketReader::take(const PacketTag& tag)
{
    if (!awaitEnd_.empty()) {
        if (tag.kind != PacketTag::End || tag.name != awaitEnd_)
            return fail("<" + awaitEnd_ + "> must be empty");
        awaitEnd_.clear();
        return true;
    }
    const bool opens = tag.kind == PacketTag::Start || tag.kind == PacketTag::Empty;
    if (opens && tag.name != "ROW" && attributeGivenTwice(tag))  // a ROW finds a field given twice by itself
        return fail("an attribute given twice");
    switch (state_) {
    case State::Start:
    case State::Prolog:
        if (tag.kind == PacketTag::Declaration && state_ == State::Start) {
            state_ = State::Prolog;
            return true;
        }
        return expect(isTag(tag, PacketTag::Start, "DATAPACKET"), State::InPacket, "expected <DATAPACKET>");
    case State::InPacket:
        return expect(isTag(tag, PacketTag::Start, "METADATA"), State::InMetadata, "expected <METADATA>");
    case State::InMetadata:
        return expect(isTag(tag, PacketTag::Start, "FIELDS"), State::InFields, "expected <FIELDS>");
    case State::InFields: return takeInFields(tag, opens);
    case State::AfterFields:
        if (opens && tag.name == "PARAMS") {
            awaitEndOf(tag);
            state_ = State::AfterParams;
            return takeParams(tag);
        }
        [[fallthrough]];
    case State::AfterParams:
        return expect(isTag(tag, PacketTag::End, "METADATA"), State::AfterMetadata, "expected </METADATA>");
    case State::AfterMetadata:
        if (isTag(tag, PacketTag::Empty, "ROWDATA")) {
            state_ = State::AfterRowData;
            return true;
        }
        return expect(isTag(tag, PacketTag::Start, "ROWDATA"), State::InRowData, "expected <ROWDATA>");
    case State::InRowData: return takeInRowData(tag, opens);
    case State::AfterRowData:
        return expect(isTag(tag, PacketTag::End, "DATAPACKET"), State::Done, "expected </DATAPACKET>");
    case State::Done: return fail("markup after the packet");
    }
    return fail("unexpected markup");
}

bool XmlPacketReader::expect(bool expected, State next, const char* failure)
{
    if (!expected)
        return fail(failure);
    state_ = next;
    return true;
}

void XmlPacketReader::awaitEndOf(const PacketTag& tag)
{
    if (tag.kind == PacketTag::Start)
        awaitEnd_ = tag.name;
}

bool XmlPacketReader::takeInFields(const PacketTag& tag, bool opens)
{
    if (opens && tag.name == "FIELD") {
        awaitEndOf(tag);
        return takeField(tag);
    }
    if (isTag(tag, PacketTag::End, "FIELDS")) {
        if (fieldsSeen_ != (1u << kFieldCount) - 1)
            return fail("the packet does not hold the six fields");
        state_ = State::AfterFields;
        return true;
    }
    return fail("expected <FIELD> or </FIELDS>");
}

bool XmlPacketReader::takeInRowData(const PacketTag& tag, bool opens)
{
    if (opens && tag.name == "ROW") {
        awaitEndOf(tag);
        return takeRow(tag);
    }
    if (isTag(tag, PacketTag::End, "ROWDATA")) {
        state_ = State::AfterRowData;
        return true;
    }
    return fail("expected <ROW> or </ROWDATA>");
}

bool XmlPacketReader::takeField(const PacketTag& tag)
{
    std::string_view attrname, fieldtype;
    bool named = false, typed = false;
    for (std::size_t i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        if (a.name() == "attrname") {
            named = unescape(a, scratch_[0], attrname);
        } else if (a.name() == "fieldtype") {
            typed = unescape(a, scratch_[1], fieldtype);
        }  // WIDTH, fieldname, required and the like say nothing the table needs
    }
    if (!named || !typed)
        return fail("a FIELD without attrname or fieldtype");
    const auto field = fieldByName(attrname);
    if (!field)
        return fail("unknown field " + std::string(attrname));
    const std::string_view expected = *field == Field::No ? "i4" : *field == Field::Time ? "time" : "string";
    if (fieldtype != expected)
        return fail("field " + std::string(attrname) + " is not of type " + std::string(expected));
    const auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(*field));
    if (fieldsSeen_ & bit)
        return fail("field " + std::string(attrname) + " twice");
    fieldsSeen_ |= bit;
    return true;
}

bool XmlPacketReader::takeParams(const PacketTag& tag)
{
    for (std::size_t i = 0; i < tag.count; ++i) {
        if (tag.attributes[i].name() != "CHANGE_LOG")
            continue;  // other parameters are accepted and ignored
        // Unsigned numbers separated by blanks, three per logged row. Which rows are
        // logged is told by their RowState; the numbers themselves are bookkeeping.
        // One pass over the log: it holds three numbers for each row of the table.
        const std::string_view log = tag.attributes[i].value();
        std::size_t numbers = 0, digits = 0;
        for (const char c : log) {
            if (c == ' ') {
                if (digits == 0)
                    return fail("a malformed CHANGE_LOG");
                ++numbers;
                digits = 0;
            } else if (c < '0' || c > '9' || ++digits > 10) {
                return fail("a malformed CHANGE_LOG");
            }
        }
        if (!log.empty()) {
            if (digits == 0)
                return fail("a malformed CHANGE_LOG");  // a blank at the end
            ++numbers;
        }
        if (numbers % 3 != 0)
            return fail("a CHANGE_LOG not in triples");
    }
    return true;
}

bool XmlPacketReader::takeRow(const PacketTag& tag)
{
    bool logged = false, stateSeen = false;
    uint8_t seen = 0;
    std::size_t next = 0;
    int32_t no = 0, time = 0;
    std::string_view texts[4];
    for (std::size_t i = 0; i < tag.count; ++i) {
        const Attribute& a = tag.attributes[i];
        if (a.name() == "RowState") {
            if (stateSeen || !unsignedNumber(a.value()))
                return fail("a malformed RowState");
            stateSeen = logged = true;
            continue;
        }
        const auto field = rowField(a.name(), next);
        if (!field)
            return fail("a ROW attribute that is no field: " + std::string(a.name()));
        const auto index = static_cast<unsigned>(*field);
        next = index + 1;
        const auto bit = static_cast<uint8_t>(1u << index);
        if (seen & bit)
            return fail("a ROW with a field twice");
        seen |= bit;
        std::string_view value;
        if (!unescape(a, scratch_[index < 2 ? 4 : index - 2], value))
            return fail("a malformed escape");
        if (*field == Field::No) {
            if (!tryIntegerValue(value, no))
                return fail("a No that is no integer");
        } else if (*field == Field::Time) {
            if (!packetTime(value, time))
                return fail("a Time not in HH:MM:SSSSS");
        } else {
            texts[index - 2] = value;
        }
    }
    appendRow(logged, seen, no, time, texts);
    return true;
}

void XmlPacketReader::appendRow(bool logged, uint8_t seen, int32_t no, int32_t time, const std::string_view* texts)
{
    constexpr uint8_t noBit = 1, timeBit = 2;
    if (logged && (seen & noBit) && (seen & timeBit)) {
        table_.appendReading(no, time, texts[0], texts[1], texts[2], texts[3]);
        return;
    }
    TableRow row;
    if (seen & noBit)
        row.No = no;
    if (seen & timeBit)
        row.TimeMs = time;
    row.DCAC = texts[0];
    row.Value = texts[1];
    row.Unit = texts[2];
    row.Auto = texts[3];
    row.logged = logged;
    table_.append(row);
}

namespace {

// The end of a value written by this system: its closing quote; nullptr when it
// needs decoding, holds a < or runs past the data.
inline const char* writtenValueEnd(const char* v, const char* const end)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the lowest flagged byte is the first quote, &, <
        // or control character (the flags above it may be false).
        constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        auto zeroByte = [](uint64_t x) { return (x - ones) & ~x & highs; };
        while (end - v >= 8) {
            uint64_t x;
            std::memcpy(&x, v, 8);
            const uint64_t flags = zeroByte(x ^ (ones * '"')) | zeroByte(x ^ (ones * '&')) |
                                   zeroByte(x ^ (ones * '<')) | ((x - ones * 0x0E) & ~x & highs);
            if (flags != 0) {
                const char* const first = v + std::countr_zero(flags) / 8;
                return *first == '"' ? first : nullptr;
            }
            v += 8;
        }
    }
    for (; v < end; ++v) {
        const uint8_t c = kValueClass[static_cast<unsigned char>(*v)];
        if (c == DoubleQuote)
            return v;
        if (c == Decode || c == Less)
            return nullptr;
    }
    return nullptr;
}

} // namespace

// A ROW being read in the form writeXmlPacket gives it: where the read stands and
// the fields found so far. bad: an attribute stood there but not in the written form.
struct WrittenRow {
    const char* p;
    const char* const end;
    bool bad = false;
    bool logged = false;
    uint8_t seen = 0;
    int32_t no = 0, time = 0;
    std::string_view texts[4];

    WrittenRow(const char* from, const char* to) : p(from), end(to) {}
    bool startsWith(std::string_view lead) const
    {
        return static_cast<std::size_t>(end - p) >= lead.size() && std::memcmp(p, lead.data(), lead.size()) == 0;
    }
    bool atRowEnd() const { return end - p >= 2 && p[0] == '/' && p[1] == '>'; }
    // The RowState that a logged row starts with, when it stands at p; false when it
    // does but is not in the written form.
    bool takeRowState()
    {
        constexpr std::string_view rowState = " RowState=\"";
        if (!startsWith(rowState))
            return true;
        const char* const v = p + rowState.size();
        const char* const close = writtenValueEnd(v, end);
        if (!close || !unsignedNumber(std::string_view(v, static_cast<std::size_t>(close - v))))
            return false;
        logged = true;
        p = close + 1;
        return true;
    }
    // ` <field name>="value"` of field index if it stands at p. The names are
    // constants here, so that each comparison is a fixed-size one.
    void attribute(std::string_view lead, std::size_t index)
    {
        if (bad || !startsWith(lead))
            return;
        const char* const v = p + lead.size();
        const char* const close = writtenValueEnd(v, end);
        if (!close) {
            bad = true;
            return;
        }
        const std::string_view value(v, static_cast<std::size_t>(close - v));
        uint32_t digits = 0;
        if (index == 0 && shorttext::digitsValue(value, end, digits))
            no = static_cast<int32_t>(digits);  // at most eight digits: within int32_t
        else if (index == 0)
            bad = !tryIntegerValue(value, no);
        else if (index == 1)
            bad = !packetTime(value, time);
        else
            texts[index - 2] = value;
        seen = static_cast<uint8_t>(seen | (1u << index));
        p = close + 1;
    }
    // The bytes at p are those of span, a span of the row before that was found valid.
    bool repeats(const std::string& span) const { return !bad && !span.empty() && startsWith(span); }

    // DC/AC, and Unit and Auto with the end of the row, mostly repeat the row before
    // byte for byte: compared as whole spans first, scanned only when they differ. A
    // span is kept only as it was found valid, so equal bytes are valid as well.
    void mode(std::string& lastMode)
    {
        constexpr std::string_view modeLead = " DC/AC=\"";
        if (repeats(lastMode)) {
            texts[0] = std::string_view(p + modeLead.size(), lastMode.size() - modeLead.size() - 1);
            seen = static_cast<uint8_t>(seen | (1u << 2));
            p += lastMode.size();
            return;
        }
        const char* const modeStart = p;
        attribute(modeLead, 2);
        if (!bad)
            lastMode.assign(modeStart, static_cast<std::size_t>(p - modeStart));
    }
    void tail(XmlPacketReader::Tail& lastTail)
    {
        if (repeats(lastTail)) {
            texts[2] = std::string_view(p + lastTail.unitAt, lastTail.unitSize);
            texts[3] = std::string_view(p + lastTail.autoAt, lastTail.autoSize);
            seen = static_cast<uint8_t>(seen | lastTail.seen);
            p += lastTail.size() - 2;  // up to the row's end, checked by the caller
            return;
        }
        const char* const tailStart = p;
        const uint8_t before = seen;
        attribute(" Unit=\"", 4);
        attribute(" Auto=\"", 5);
        if (bad || !atRowEnd())
            return;
        lastTail.assign(tailStart, static_cast<std::size_t>(p + 2 - tailStart));
        lastTail.seen = static_cast<uint8_t>(seen & ~before);
        lastTail.unitAt = texts[2].empty() ? 0 : static_cast<std::size_t>(texts[2].data() - tailStart);
        lastTail.unitSize = texts[2].size();
        lastTail.autoAt = texts[3].empty() ? 0 : static_cast<std::size_t>(texts[3].data() - tailStart);
        lastTail.autoSize = texts[3].size();
    }
};

std::size_t XmlPacketReader::takeWrittenRow(const char* const start, const char* const end)
{
    WrittenRow row(start, end);
    if (!row.startsWith("<ROW"))
        return 0;
    row.p += 4;
    if (!row.takeRowState())
        return 0;
    row.attribute(" No=\"", 0);
    row.attribute(" Time=\"", 1);
    row.mode(lastMode_);
    row.attribute(" Value=\"", 3);
    row.tail(lastTail_);
    if (row.bad || !row.atRowEnd())
        return 0;
    appendRow(row.logged, row.seen, row.no, row.time, row.texts);
    return static_cast<std::size_t>(row.p + 2 - start);
}

namespace {

void skipSpace(std::string_view s, std::size_t& i)
{
    while (i < s.size() && isSpace(s[i]))
        ++i;
}

// The parts of a tag below each read one piece at s[i] and return Item when they
// read it whole; otherwise what the item scan returns.

// <?xml ...?>, the declaration; any other processing instruction fails.
Scan scanDeclaration(std::string_view s, std::size_t& length, PacketTag& tag, std::string& why)
{
    const auto end = s.find("?>", 2);
    if (end == std::string_view::npos)
        return Scan::NeedMore;
    if (s.size() < 6 || s.substr(2, 3) != "xml" || !isSpace(s[5])) {
        why = "a processing instruction";
        return Scan::Bad;
    }
    tag.kind = PacketTag::Declaration;
    length = end + 2;
    return Scan::Item;
}

// The element name; i moves past it.
Scan scanTagName(std::string_view s, std::size_t& i, PacketTag& tag, std::string& why)
{
    const std::size_t nameStart = i;
    if (i >= s.size())
        return Scan::NeedMore;
    if (!isNameStart(s[i])) {
        why = "a malformed tag";
        return Scan::Bad;
    }
    while (i < s.size() && isNameChar(s[i]))
        ++i;
    if (i >= s.size())
        return Scan::NeedMore;
    tag.name = s.substr(nameStart, i - nameStart);
    return Scan::Item;
}

// ">" or "/>": the tag's end, its kind and length set.
Scan scanTagEnd(std::string_view s, std::size_t i, bool closing, std::size_t& length, PacketTag& tag,
                std::string& why)
{
    if (s[i] == '>') {
        tag.kind = closing ? PacketTag::End : PacketTag::Start;
        length = i + 1;
        return Scan::Item;
    }
    if (i + 1 >= s.size())
        return Scan::NeedMore;
    if (s[i + 1] != '>') {
        why = "a malformed tag";
        return Scan::Bad;
    }
    tag.kind = PacketTag::Empty;
    length = i + 2;
    return Scan::Item;
}

// A value in quotes, the quote at s[i]: its size, and whether it has nothing to decode.
Scan scanQuotedValue(std::string_view s, std::size_t i, std::size_t& valueSize, bool& plain, std::string& why)
{
    const char quote = s[i];
    if (quote != '"' && quote != '\'') {
        why = "an attribute value without quotes";
        return Scan::Bad;
    }
    // Found with memchr: the one value that grows with the table is the change log.
    const char* const valueStart = s.data() + i + 1;
    const auto valueRoom = s.size() - i - 1;
    const auto* valueEnd = static_cast<const char*>(std::memchr(valueStart, quote, valueRoom));
    valueSize = valueEnd ? static_cast<std::size_t>(valueEnd - valueStart) : valueRoom;
    auto holds = [&](char c) { return std::memchr(valueStart, c, valueSize) != nullptr; };
    if (holds('<')) {
        why = "a < inside an attribute value";
        return Scan::Bad;
    }
    if (!valueEnd)
        return Scan::NeedMore;
    plain = !holds('&') && !holds('\t') && !holds('\r') && !holds('\n');
    return Scan::Item;
}

// name="value" added to the tag's attributes; i moves past it.
Scan scanAttribute(std::string_view s, std::size_t& i, PacketTag& tag, std::string& why)
{
    const std::size_t attributeStart = i;
    while (i < s.size() && isAttributeNameChar(s[i]))
        ++i;
    const std::size_t nameEnd = i;
    skipSpace(s, i);
    if (i >= s.size())
        return Scan::NeedMore;
    if (s[i] != '=') {
        why = "an attribute without a value";
        return Scan::Bad;
    }
    ++i;
    skipSpace(s, i);
    if (i >= s.size())
        return Scan::NeedMore;
    std::size_t valueSize = 0;
    bool plain = true;
    if (const Scan value = scanQuotedValue(s, i, valueSize, plain, why); value != Scan::Item)
        return value;
    if (tag.count == kMaxAttributes) {
        why = "too many attributes";
        return Scan::Bad;
    }
    Attribute& attribute = tag.attributes[tag.count++];
    attribute.nameData = s.data() + attributeStart;
    attribute.nameSize = nameEnd - attributeStart;
    attribute.valueData = s.data() + i + 1;
    attribute.valueSize = valueSize;
    attribute.plain = plain;
    i += valueSize + 2;  // past the closing quote
    return Scan::Item;
}

// A start, end or empty-element tag: its name, then attributes up to its end.
Scan scanTag(std::string_view s, std::size_t& length, PacketTag& tag, std::string& why)
{
    const bool closing = s[1] == '/';
    std::size_t i = closing ? 2 : 1;
    if (const Scan name = scanTagName(s, i, tag, why); name != Scan::Item)
        return name;
    for (;;) {
        const std::size_t beforeSpace = i;
        skipSpace(s, i);
        if (i >= s.size())
            return Scan::NeedMore;
        if (s[i] == '>' || (s[i] == '/' && !closing))
            return scanTagEnd(s, i, closing, length, tag, why);
        if (closing || i == beforeSpace || !isNameStart(s[i])) {
            why = "a malformed tag";
            return Scan::Bad;
        }
        if (const Scan attribute = scanAttribute(s, i, tag, why); attribute != Scan::Item)
            return attribute;
    }
}

Scan scanItem(std::string_view s, std::size_t& length, PacketTag& tag, std::string& why)
{
    if (s.empty())
        return Scan::NeedMore;
    if (isSpace(s[0])) {
        std::size_t n = 1;
        skipSpace(s, n);
        length = n;
        return Scan::Space;
    }
    if (s[0] != '<') {
        why = "text outside a tag";
        return Scan::Bad;
    }
    if (s.size() < 2)
        return Scan::NeedMore;
    tag.count = 0;
    if (s[1] == '?')
        return scanDeclaration(s, length, tag, why);
    if (s[1] == '!') {
        why = "a DOCTYPE, comment or CDATA section";
        return Scan::Bad;
    }
    return scanTag(s, length, tag, why);
}

} // namespace

} // namespace valdrin
