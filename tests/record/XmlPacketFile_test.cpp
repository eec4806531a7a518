// The XML data packet on disk: exact bytes, escapes, the change log, replacing
// loads, and every packet the reader must refuse with the table left as it was.
#include "TableFileFixture.h"

#include "record/TableFiles.h"
#include "record/XmlPacketReader.h"
#include "record/XmlPacketWriter.h"

#include <cctype>

namespace valdrin::testing {
namespace {

using XmlPacketFileTest = TableFileTest;

// The exact bytes the writer puts before PARAMS, two blanks after the declaration included. Tests
// add PARAMS and ROWDATA after it. Its six fields are each named once, with No as i4, Time as time
// and four strings of width 20.
const std::string kMetadataHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"No\" fieldtype=\"i4\"/><FIELD attrname=\"Time\" fieldtype=\"time\"/>"
    "<FIELD attrname=\"DC/AC\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"Value\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"Unit\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"Auto\" fieldtype=\"string\" WIDTH=\"20\"/></FIELDS>";

// A row from appendReading is logged. It gets RowState 4 and a change-log triple that starts with
// its 1-based position. The Time attribute puts the seconds and milliseconds together in five
// digits. The packet has no line breaks.
TEST_F(XmlPacketFileTest, OneRecordedRowIsWrittenInOnePieceWithItsChangeLog)
{
    ReadingTable table;
    table.appendReading(1, kAt140327, "DC", "1.234", "V", "AUTO");
    ASSERT_TRUE(SaveTableFile(table, path("a.xml"), messages));

    EXPECT_EQ(readBytes(path("a.xml")),
              kMetadataHead + "<PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA><ROWDATA>"
                              "<ROW RowState=\"4\" No=\"1\" Time=\"14:03:27000\" DC/AC=\"DC\" Value=\"1.234\" "
                              "Unit=\"V\" Auto=\"AUTO\"/></ROWDATA></DATAPACKET>");
    EXPECT_EQ(shown(), (std::vector<Message>{{"information",
                                                    "Save table to specified file: " + path("a.xml") + " Scuss!",
                                                    "Information"}}));
}

// With no logged row, PARAMS has no CHANGE_LOG attribute at all.
TEST_F(XmlPacketFileTest, AnEmptyTableHasEmptyParamsAndRowData)
{
    ASSERT_TRUE(SaveTableFile(ReadingTable(), path("e.xml"), messages));
    EXPECT_EQ(readBytes(path("e.xml")), kMetadataHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>");
}

// An unlogged row gets no RowState. Each empty text and the absent Time are left out, so only No
// and Value stay.
TEST_F(XmlPacketFileTest, UnloggedRowsHaveNoRowStateAndNullFieldsNoAttribute)
{
    ReadingTable table;
    TableRow unlogged = reading(3, 61500, "", "x", "", "");
    unlogged.logged = false;
    unlogged.TimeMs.reset();
    table.append(unlogged);
    ASSERT_TRUE(SaveTableFile(table, path("u.xml"), messages));
    EXPECT_EQ(readBytes(path("u.xml")),
              kMetadataHead + "<PARAMS/></METADATA><ROWDATA><ROW No=\"3\" Value=\"x\"/></ROWDATA></DATAPACKET>");
}

// Logged rows 1 and 3 give the triples "1 0 4" and "3 0 4". Row 2 is unlogged, yet its time of 0
// is still written as 00:00:00000. The load takes back which rows are logged from the change log,
// so loggedCount is 2.
TEST_F(XmlPacketFileTest, ChangeLogNamesTheLoggedRowsOnly)
{
    ReadingTable table;
    table.appendReading(1, 0, "DC", "1", "V", "AUTO");
    TableRow unlogged = reading(2, 0, "DC", "2", "V", "AUTO");
    unlogged.logged = false;
    table.append(unlogged);
    table.appendReading(3, 0, "DC", "3", "V", "AUTO");
    ASSERT_TRUE(SaveTableFile(table, path("c.xml"), messages));
    const std::string bytes = readBytes(path("c.xml"));
    EXPECT_NE(bytes.find("<PARAMS CHANGE_LOG=\"1 0 4 3 0 4\"/>"), std::string::npos);
    EXPECT_NE(bytes.find("<ROW No=\"2\" Time=\"00:00:00000\""), std::string::npos);

    ReadingTable loaded;
    ASSERT_TRUE(LoadTableFile(path("c.xml"), loaded, false, messages));
    EXPECT_EQ(rowsOf(loaded), rowsOf(table));
    EXPECT_EQ(loaded.loggedCount(), 2u);
}

// A text, and how it must appear inside the Value attribute.
struct Escape {
    const char* name;
    std::string text;
    std::string written;
};

class XmlEscapeTest : public TableFileTest, public ::testing::WithParamInterface<Escape> {};

// The search includes the blank after the closing quote, because Unit follows Value in the row.
// This pins the exact Value attribute.
TEST_P(XmlEscapeTest, IsEscapedInTheFileAndComesBackUnchanged)
{
    ReadingTable table;
    table.appendReading(1, 0, "DC", GetParam().text, "V", "AUTO");
    ASSERT_TRUE(SaveTableFile(table, path("x.xml"), messages));
    EXPECT_NE(readBytes(path("x.xml")).find(" Value=\"" + GetParam().written + "\" "), std::string::npos);

    ReadingTable loaded;
    ASSERT_TRUE(LoadTableFile(path("x.xml"), loaded, false, messages));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.text(0, Field::Value), GetParam().text);
}

// The five named entities are used for " & < > '. CR, LF, tab and backslash become three-digit
// decimal references. The high byte and the other symbols are written raw, and every case must
// load back as the original text.
INSTANTIATE_TEST_SUITE_P(
    Texts, XmlEscapeTest,
    ::testing::Values(Escape{"DoubleQuote", "a\"b", "a&quot;b"}, Escape{"Ampersand", "R&D", "R&amp;D"},
                      Escape{"Less", "<1", "&lt;1"}, Escape{"Greater", ">1", "&gt;1"},
                      Escape{"Apostrophe", "it's", "it&apos;s"}, Escape{"CarriageReturn", "a\rb", "a&#013;b"},
                      Escape{"LineFeed", "a\nb", "a&#010;b"}, Escape{"Tab", "a\tb", "a&#009;b"},
                      Escape{"Backslash", "a\\b", "a&#092;b"},
                      Escape{"EightBitAndSymbolsAsTheyAre", "\xb5*#?&)", "\xb5*#?&amp;)"},
                      Escape{"All", "<>&'\"\r\n\t\\", "&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;"}),
    [](const auto& test) { return std::string(test.param.name); });

// A time in milliseconds and its written form in the packet.
struct PacketTime {
    const char* name;
    int32_t ms;
    const char* written;
};

class XmlTimeTest : public TableFileTest, public ::testing::WithParamInterface<PacketTime> {};

// The seconds and milliseconds are written together as milliseconds of the minute. For example,
// 61001 ms is 1 minute and 1001 ms, which gives 00:01:01001, and kAt140327 + 500 gives 27 × 1000 +
// 500 = 27500.
TEST_P(XmlTimeTest, IsWrittenAsHoursMinutesAndMillisecondsOfTheMinute)
{
    ReadingTable table;
    table.appendReading(1, GetParam().ms, "DC", "1", "V", "AUTO");
    ASSERT_TRUE(SaveTableFile(table, path("t.xml"), messages));
    EXPECT_NE(readBytes(path("t.xml")).find(std::string(" Time=\"") + GetParam().written + "\""), std::string::npos);
    ReadingTable loaded;
    ASSERT_TRUE(LoadTableFile(path("t.xml"), loaded, false, messages));
    EXPECT_EQ(loaded.timeMs(0), GetParam().ms);
}

INSTANTIATE_TEST_SUITE_P(Times, XmlTimeTest,
                         ::testing::Values(PacketTime{"HalfASecond", kAt140327 + 500, "14:03:27500"},
                                           PacketTime{"Midnight", 0, "00:00:00000"},
                                           PacketTime{"LastMillisecondOfTheDay", 86399999, "23:59:59999"},
                                           PacketTime{"LeadingZeros", 61001, "00:01:01001"}),
                         [](const auto& test) { return std::string(test.param.name); });

// A file name, and whether its save should be XML.
struct XmlName {
    const char* name;
    bool xml;
};

class SaveFormatTest : public TableFileTest, public ::testing::WithParamInterface<XmlName> {};

// A folder named dir.xml exists, so dir.xml/a checks that only the final name's extension counts.
TEST_P(SaveFormatTest, TheExtensionAloneChoosesTheFormat)
{
    ReadingTable table;
    table.appendReading(1, kAt140327, "DC", "1.234", "V", "AUTO");
    std::filesystem::create_directory(folder / "dir.xml");
    ASSERT_TRUE(SaveTableFile(table, path(GetParam().name), messages));
    const std::string bytes = readBytes(path(GetParam().name));
    // rfind with position 0 checks whether the bytes start with the given prefix.
    EXPECT_EQ(bytes.rfind("<?xml", 0) == 0, GetParam().xml) << bytes.substr(0, 20);
    EXPECT_EQ(bytes.rfind("No\tTime\t", 0) == 0, !GetParam().xml);
}

// The extension is matched without regard to case, and only when it is the last one: a.xml.txt and
// a.xmlx give text. A bare .xml gives XML.
INSTANTIATE_TEST_SUITE_P(Names, SaveFormatTest,
                         ::testing::Values(XmlName{"a.xml", true}, XmlName{"a.XML", true}, XmlName{"a.Xml", true},
                                           XmlName{"a.xls", false}, XmlName{"a.txt", false}, XmlName{"a", false},
                                           XmlName{"a.xml.txt", false}, XmlName{"a.xmlx", false},
                                           XmlName{"dir.xml/a", false}, XmlName{".xml", true}),
                         [](const auto& test) {
                             // The file name with its dots and slashes as underscores, and the format.
                             std::string name = test.param.name;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character is replaced.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + (test.param.xml ? "_GivesXml" : "_GivesText");
                         });

// Unlike a text load, an XML load replaces the five rows already there even with emptyFirst false.
// It also replaces which rows are logged, and recording goes on after it.
TEST_F(XmlPacketFileTest, LoadingReplacesTheRowsAndTheChangeLog)
{
    ReadingTable saved;
    saved.appendReading(1, kAt140327, "DC", "1.234", "V", "AUTO");
    saved.appendReading(2, kAt140327 + 1000, "AC", "0.5", "mA", "MANU");
    ASSERT_TRUE(SaveTableFile(saved, path("r.xml"), messages));

    ReadingTable table;
    for (int32_t i = 0; i < 5; ++i)
        table.appendReading(100 + i, 0, "DC", "9", "V", "AUTO");
    ASSERT_TRUE(LoadTableFile(path("r.xml"), table, false, messages));
    EXPECT_EQ(rowsOf(table), rowsOf(saved));
    EXPECT_EQ(table.loggedCount(), 2u);
    table.appendReading(6, 0, "DC", "1", "V", "AUTO");  // the table records on after a load
    EXPECT_EQ(table.size(), 3u);
}

TEST_F(XmlPacketFileTest, ReadsWhatOtherWritersOfThePacketMayVary)
{
    // Line breaks, single quotes, another field order, start and end tags for empty
    // elements, extra PARAMS and FIELD attributes, character references.
    writeBytes(path("v.xml"),
               "<?xml version='1.0' standalone='yes'?>\r\n<DATAPACKET Version='2.0'>\n <METADATA>\n  <FIELDS>\n"
               "   <FIELD attrname='Auto' fieldtype='string' WIDTH='20' required='false'/>\n"
               "   <FIELD attrname='Unit' fieldtype='string' WIDTH='20'/><FIELD attrname='Value' fieldtype='string' WIDTH='20'/>\n"
               "   <FIELD attrname='DC/AC' fieldtype='string' WIDTH='20'/><FIELD attrname='Time' fieldtype='time'/>\n"
               "   <FIELD attrname='No' fieldtype='i4'></FIELD>\n"
               "  </FIELDS>\n  <PARAMS LCID='1033' CHANGE_LOG='1 0 4'></PARAMS>\n </METADATA>\n <ROWDATA>\n"
               "  <ROW RowState='4' Auto='AUTO' No='7' Time='01:02:03004' dc/ac='&#68;&#x43;' Value='&#049;.5' Unit=\"k*\"></ROW>\n"
               "  <ROW No = '8' />\n"
               " </ROWDATA>\n</DATAPACKET>\n");
    // Attribute names are matched without regard to case (dc/ac), and both decimal and hex
    // references are read. 01:02:03004 is 3600000 + 120000 + 3004 = 3723004 ms.
    ReadingTable table;
    ASSERT_TRUE(LoadTableFile(path("v.xml"), table, false, messages)) << shown().size();
    // A row with no RowState loads unlogged, and with its other fields absent.
    TableRow second;
    second.No = 8;
    second.logged = false;
    EXPECT_EQ(rowsOf(table), (std::vector<TableRow>{reading(7, 3723004, "DC", "1.5", "k*", "AUTO"), second}));
}

TEST_F(XmlPacketFileTest, TextsLongerThanTheFieldAreCutWhenLoaded)
{
    // The Value attribute is 25 characters long.
    writeBytes(path("long.xml"), kMetadataHead + "<PARAMS/></METADATA><ROWDATA><ROW Value=\"1234567890123456789012345\"/>"
                                                 "</ROWDATA></DATAPACKET>");
    ReadingTable table;
    ASSERT_TRUE(LoadTableFile(path("long.xml"), table, false, messages));
    // The loaded text is cut to the field's width of 20.
    EXPECT_EQ(table.text(0, Field::Value), "12345678901234567890");
}

struct BadPacket {
    const char* name;
    std::string bytes;
};

// A valid tail after the metadata, used behind heads that are changed to fail.
const std::string kGoodRows =
    "<PARAMS/></METADATA><ROWDATA><ROW No=\"1\" Time=\"00:00:01000\" Value=\"1\"/></ROWDATA></DATAPACKET>";

class XmlLoadFailureTest : public TableFileTest, public ::testing::WithParamInterface<BadPacket> {};

// The table holds one logged and one unlogged row. Since an XML load replaces the rows, a failing
// load must keep both the rows and loggedCount as they were before it.
TEST_P(XmlLoadFailureTest, FailsWithTheSystemsMessageAndLeavesTheTable)
{
    writeBytes(path("bad.xml"), GetParam().bytes);
    ReadingTable table;
    table.appendReading(1, kAt140327, "DC", "1.234", "V", "AUTO");
    TableRow unlogged = reading(2, 0, "AC", "2", "A", "MANU");
    unlogged.logged = false;
    table.append(unlogged);
    const std::vector<TableRow> before = rowsOf(table);

    EXPECT_FALSE(LoadTableFile(path("bad.xml"), table, false, messages));
    EXPECT_EQ(shown(), (std::vector<Message>{{"error", "Failed to Load File!", "Error"}}));
    EXPECT_EQ(rowsOf(table), before);
    EXPECT_EQ(table.loggedCount(), 1u);
}

// A packet with valid metadata and the given text as the whole ROWDATA content.
std::string withRow(const std::string& row)
{
    return kMetadataHead + "<PARAMS/></METADATA><ROWDATA>" + row + "</ROWDATA></DATAPACKET>";
}

// Changes the first match of from in the metadata. from must occur there, or replace is given npos
// and throws std::out_of_range.
std::string fieldsReplaced(const std::string& from, const std::string& to)
{
    std::string head = kMetadataHead;
    head.replace(head.find(from), from.size(), to);
    return head + kGoodRows;
}

// Among others, the declaration must come first, and DOCTYPE, entity references, comments and
// processing instructions are refused. The fields must be exactly six known names, each given
// once, with Time typed time. Row attributes must be known and appear once each, ignoring case. A
// time needs five seconds digits and an hour below 24. Character references must lie from 1 to
// 255, the change log must come in triples, and nothing may follow the packet.
INSTANTIATE_TEST_SUITE_P(
    Packets, XmlLoadFailureTest,
    ::testing::Values(
        BadPacket{"EmptyFile", ""},
        BadPacket{"NotXml", "No\tTime\r\n1\t00:00:01\r\n"},
        BadPacket{"Truncated", (kMetadataHead + kGoodRows).substr(0, kMetadataHead.size() + 40)},
        BadPacket{"TruncatedInTheLastTag", (kMetadataHead + kGoodRows).substr(0, kMetadataHead.size() + kGoodRows.size() - 3)},
        BadPacket{"ExternalEntity", "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                    "<DATAPACKET Version=\"2.0\"/>"},
        BadPacket{"EntityReference", withRow("<ROW No=\"1\" Value=\"&x;\"/>")},
        BadPacket{"Comment", kMetadataHead + "<!-- x -->" + kGoodRows},
        BadPacket{"ProcessingInstruction", kMetadataHead + "<?pi x?>" + kGoodRows},
        BadPacket{"DeclarationNotFirst", " " + kMetadataHead + kGoodRows},
        BadPacket{"FiveFields", fieldsReplaced("<FIELD attrname=\"Auto\" fieldtype=\"string\" WIDTH=\"20\"/>", "")},
        BadPacket{"AFieldTwice", fieldsReplaced("attrname=\"Auto\"", "attrname=\"Unit\"")},
        BadPacket{"AnUnknownField", fieldsReplaced("attrname=\"Auto\"", "attrname=\"Range\"")},
        BadPacket{"TimeAsString", fieldsReplaced("fieldtype=\"time\"", "fieldtype=\"string\"")},
        BadPacket{"NoFields", "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                              "</FIELDS><PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>"},
        BadPacket{"UnknownRowAttribute", withRow("<ROW No=\"1\" Range=\"AUTO\"/>")},
        BadPacket{"FieldTwiceInARow", withRow("<ROW No=\"1\" no=\"2\"/>")},
        BadPacket{"NoNotAnInteger", withRow("<ROW No=\"x1\"/>")},
        BadPacket{"TimeInAnotherFormat", withRow("<ROW Time=\"14:03:27\"/>")},
        BadPacket{"TimeOutOfRange", withRow("<ROW Time=\"24:00:00000\"/>")},
        BadPacket{"MalformedRowState", withRow("<ROW RowState=\"-4\" No=\"1\"/>")},
        BadPacket{"CharacterReferenceBeyondEightBits", withRow("<ROW Value=\"&#256;\"/>")},
        BadPacket{"NulCharacterReference", withRow("<ROW Value=\"&#0;\"/>")},
        BadPacket{"RawLessThanInAValue", withRow("<ROW Value=\"a<b\"/>")},
        BadPacket{"UnquotedValue", withRow("<ROW No=1/>")},
        BadPacket{"TextContent", withRow("<ROW No=\"1\"/>stray")},
        BadPacket{"ContentInARow", withRow("<ROW No=\"1\"><ROW/></ROW>")},
        BadPacket{"UnknownElement", withRow("<ROWS No=\"1\"/>")},
        BadPacket{"MismatchedEndTag", kMetadataHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKETS>"},
        BadPacket{"MarkupAfterThePacket", kMetadataHead + kGoodRows + "<DATAPACKET/>"},
        BadPacket{"ChangeLogNotInTriples",
                  kMetadataHead + "<PARAMS CHANGE_LOG=\"1 0\"/></METADATA><ROWDATA></ROWDATA></DATAPACKET>"},
        BadPacket{"AttributeTwice", fieldsReplaced("fieldtype=\"i4\"", "fieldtype=\"i4\" fieldtype=\"i4\"")},
        BadPacket{"RowDataBeforeMetadata", "<DATAPACKET Version=\"2.0\"><ROWDATA></ROWDATA></DATAPACKET>"}),
    [](const auto& test) { return std::string(test.param.name); });

// A folder named folder.xml cannot be read as a file. Each of the two failures shows one error.
TEST_F(XmlPacketFileTest, AFileThatCannotBeReadFailsAndLeavesTheTable)
{
    ReadingTable table;
    table.appendReading(1, 0, "DC", "1", "V", "AUTO");
    std::filesystem::create_directory(folder / "folder.xml");
    for (const char* name : {"missing.xml", "folder.xml"}) {
        EXPECT_FALSE(LoadTableFile(path(name), table, false, messages)) << name;
        EXPECT_EQ(table.size(), 1u);
    }
    EXPECT_EQ(shown(), (std::vector<Message>(2, {"error", "Failed to Load File!", "Error"})));
}

// Blocks end anywhere: inside names, values, escapes and between CR and LF.
TEST(XmlPacketReaderTest, ReadsTheSamePacketInBlocksOfAnySize)
{
    // 40 logged rows with texts that need escapes, alternating DC and AC, with times i × 1234 ms.
    // One unlogged row with empty texts follows.
    ReadingTable source;
    for (int32_t i = 0; i < 40; ++i)
        source.appendReading(i, i * 1234, i % 2 ? "AC" : "DC", "v\"&<" + std::to_string(i), "u*", "AUTO");
    std::string packet;
    TableRow unlogged = reading(99, 1, "", "", "", "");
    unlogged.logged = false;
    source.append(unlogged);
    // writeXmlPacket hands its bytes to the callback piece by piece, and the callback returns true
    // to go on. Here the pieces are collected into packet.
    ASSERT_TRUE(writeXmlPacket(source, [&](std::string_view b) {
        packet.append(b);
        return true;
    }));
    // Sizes of 1, 2, 7, 64 and the whole packet put block ends inside names, values and
    // references.
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}, packet.size()}) {
        ReadingTable table;
        XmlPacketReader reader(table);
        for (std::size_t at = 0; at < packet.size(); at += blockSize)
            ASSERT_TRUE(reader.feed(std::string_view(packet).substr(at, blockSize))) << reader.failure();
        ASSERT_TRUE(reader.finish()) << reader.failure();
        ASSERT_EQ(table.size(), source.size()) << blockSize;
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table.row(i), source.row(i)) << "block " << blockSize << " row " << i;
    }
}

TEST(XmlPacketReaderTest, NamesWhyAPacketFailed)
{
    ReadingTable table;
    XmlPacketReader reader(table);
    // The DOCTYPE is refused already at feed, before finish.
    EXPECT_FALSE(reader.feed("<?xml version=\"1.0\"?><!DOCTYPE x>"));
    EXPECT_NE(reader.failure().find("DOCTYPE"), std::string::npos) << reader.failure();
    // After a refused feed, finish also reports failure.
    EXPECT_FALSE(reader.finish());
}

} // namespace
} // namespace valdrin::testing
