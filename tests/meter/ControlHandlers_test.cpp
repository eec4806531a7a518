// What each handler writes into the controls: the window's widgets and the
// companion's output show these values after the event.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/CoreFixture.h"

using namespace valdrin;
using namespace valdrin::test;

// Each case requires its predicate to be false on a fresh core, after any setup step, and true
// after the handler runs; a predicate that already held would prove no write.
TEST(ControlHandlers, EveryHandlerWritesItsControls)
{
    struct Case {
        const char* name;
        std::function<void(CoreFixture&)> act;
        std::function<bool(const Controls&)> changed;  // what the handler wrote
        // The setup runs before the first check. It is needed where the default controls already
        // satisfy the predicate, or where the handler writes only when an earlier frame exists.
        std::function<void(CoreFixture&)> before = [](CoreFixture&) {};
    };
    // Turns a row-limit item into a predicate on the checked limit. The N100001 case picks
    // limitess first, because otherwise its predicate would already hold before the click.
    const auto limitIs = [](RowLimitItem item) {
        return [item](const Controls& c) { return c.recording.checkedLimit == item; };
    };
    const Case cases[] = {
        {"N10001Click", [](CoreFixture& f) { f.core.N10001Click(); }, limitIs(RowLimitItem::N10001)},
        {"N50001Click", [](CoreFixture& f) { f.core.N50001Click(); }, limitIs(RowLimitItem::N50001)},
        {"N500001Click", [](CoreFixture& f) { f.core.N500001Click(); }, limitIs(RowLimitItem::N500001)},
        {"N1000001Click", [](CoreFixture& f) { f.core.N1000001Click(); }, limitIs(RowLimitItem::N1000001)},
        {"limitessClick", [](CoreFixture& f) { f.core.limitessClick(); }, limitIs(RowLimitItem::limitess)},
        {"N100001Click", [](CoreFixture& f) { f.core.N100001Click(); }, limitIs(RowLimitItem::N100001),
         [](CoreFixture& f) { f.core.limitessClick(); }},
        {"RecallCheckClick",
         [](CoreFixture& f) { f.core.RecallCheckClick(true); },
         [](const Controls& c) { return c.recall.TimeH == "00" && c.recall.TimeS == "00"; }},
        {"TimeHKeyUp out of range",
         [](CoreFixture& f) {
             // "75" is out of range for minutes, so TimeHKeyUp puts "00" back into TimeM.
             f.core.RecordSITimeChange(IntervalEdit::TimeM, "75");
             f.core.TimeHKeyUp();
         },
         [](const Controls& c) { return c.recall.TimeM == "00"; }},
        {"serial Zentor frame", [](CoreFixture& f) { f.zentor({"123451121"}); },
         [](const Controls& c) { return c.USBtxt == "123451121DA"; }},
        {"serial Zentor frame with a new extreme", [](CoreFixture& f) { f.zentor({"123451121"}); },
         [](const Controls& c) { return c.limits.MaxText == "1.2345"; },
         [](CoreFixture& f) { f.zentor({"100001121"}); }},
        {"serial Zentor frame that fails", [](CoreFixture& f) { f.zentor({"98765B121"}); },
         [](const Controls& c) { return c.USBtxt == "98765B121DA"; }},
        {"USB Zentor frame", [](CoreFixture& f) { f.usbFrame(encodeLineFrame("004703400")); },
         [](const Controls& c) { return c.USBtxt1 == "DA" && c.limits.MaxTextU == "k*"; }},
        {"USB Teskar frame", [](CoreFixture& f) { f.usbFrame(encodeTeskarFrame("0000000000000F"), true); },
         [](const Controls& c) { return c.USBtxt == "0000000000000F"; }},
        {"Brevast frame", [](CoreFixture& f) { f.brevast({"11234B00A"}); },
         [](const Controls& c) { return c.limits.MinTextU == "V"; }},
    };
    // The core is rebuilt for every case, so each handler acts on default controls plus its own
    // setup.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreFixture f;
        c.before(f);
        EXPECT_FALSE(c.changed(f.core.controls()));
        c.act(f);
        EXPECT_TRUE(c.changed(f.core.controls()));
    }
}
