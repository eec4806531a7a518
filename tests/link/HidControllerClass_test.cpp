// The HID controller against a fake HID system: the list follows devices by their
// instance, claimed devices go back to the controller when destroyed, and the
// reader hands reports to the owner's thread in order, only while a handler is set.
#include "link/HidControllerClass.h"

#include "tests/support/FakeHidSystem.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <thread>

namespace valdrin {
namespace {

using test::FakeDevice;
using test::FakeHidSystem;

// Gives each device the instance "usb-n" and path "/dev/hidrawn"; the other fields keep their
// defaults, which the tests below read back as the product "USB to Serial" and vendor ID 0x1A86.
FakeDevice cable(const std::string& n)
{
    FakeDevice d;
    d.instance = "usb-" + n;
    d.path = "/dev/hidraw" + n;
    return d;
}

// Arrival and removal handlers append one line per event here, so a test can compare the order of
// events.
struct Events {
    std::vector<std::string> log;
};

// Plugs usb-0 and usb-1 before any controller is made, so each controller from make() starts with
// those two devices at indices 0 and 1.
class HidController : public ::testing::Test {
protected:
    HidController()
    {
        fake->plug(cable("0"));
        fake->plug(cable("1"));
    }
    // Arrival lines note whether the device is inside an event; removal lines note whether it is
    // still attached.
    std::unique_ptr<THidDeviceController> make()
    {
        auto controller = std::make_unique<THidDeviceController>(owner, fake);
        controller->SetOnArrival({"HidCtlArrival", [this](THidDevice& d) {
                                      events.log.push_back("arrival " + d.PnPInfo().DeviceInstance
                                                           + (d.InEvent() ? " in-event" : ""));
                                  }});
        controller->SetOnRemoval({"HidCtlRemoval", [this](THidDevice& d) {
                                      events.log.push_back("removal " + d.PnPInfo().DeviceInstance
                                                           + (d.Attached() ? " attached" : " detached"));
                                  }});
        return controller;
    }
    template <class Pred>
    bool pumpUntil(Pred pred)
    {
        return test::pumpUntil(owner, pred);
    }

    std::shared_ptr<FakeHidSystem> fake = std::make_shared<FakeHidSystem>();
    OwnerThread owner;
    Events events;
};

// A device that cannot be opened or identified is skipped, while one without read/write access is
// listed with CanReadWrite false, so the list is usb-0, usb-1, usb-4.
TEST_F(HidController, ScanSkipsInterfacesThatCannotBeOpenedOrIdentified)
{
    FakeDevice closed = cable("2");
    closed.openable = false;
    FakeDevice anonymous = cable("3");
    anonymous.identifiable = false;
    FakeDevice queryOnly = cable("4");
    queryOnly.readWrite = false;
    fake->plug(closed);
    fake->plug(anonymous);
    fake->plug(queryOnly);
    auto controller = make();
    ASSERT_EQ(controller->Devices().size(), 3u);
    EXPECT_EQ(controller->Devices()[2]->PnPInfo().DeviceInstance, "usb-4");
    EXPECT_FALSE(controller->Devices()[2]->CanReadWrite());
    EXPECT_TRUE(controller->Devices()[0]->CanReadWrite());
    EXPECT_EQ(controller->UnclaimedCount(), 3);
    EXPECT_EQ(fake->openHandles(), 0) << "construction closes what it opened";
}

// A second controller on the same HID system throws with this message; once the first is destroyed
// a new one can be made.
TEST_F(HidController, OnlyOneControllerPerProgram)
{
    auto first = make();
    try {
        THidDeviceController second(owner, fake);
        FAIL() << "a second controller was made";
    } catch (const EControllerError& e) {
        EXPECT_STREQ(e.what(), "Only one THidDeviceController allowed per program");
    }
    first.reset();
    // The controller is made and destroyed within the expression.
    EXPECT_NO_THROW(THidDeviceController(owner, fake)) << "the count goes down with the first";
}

// While the first controller lives, one on another fake system and one with no system are both
// accepted; without a system the device list is empty.
TEST_F(HidController, EachHidSystemServesOneController)
{
    auto first = make();
    EXPECT_NO_THROW(THidDeviceController(owner, std::make_shared<FakeHidSystem>()));
    EXPECT_NO_THROW(THidDeviceController(owner, nullptr)) << "no system: no devices";
    EXPECT_TRUE(THidDeviceController(owner, nullptr).Devices().empty());
}

// Assigning a handler raises it once; the empty handler raises nothing, and a handler with the
// same Code as the current one counts as unchanged even with a different function.
TEST_F(HidController, EveryNewDeviceChangeHandlerIsRaisedOnce)
{
    auto controller = make();
    std::vector<std::string> raised;
    controller->SetOnDeviceChange({"First", [&](THidDeviceController&) { raised.push_back("First"); }});
    controller->SetOnDeviceChange({});
    controller->SetOnDeviceChange({"Second", [&](THidDeviceController&) { raised.push_back("Second"); }});
    controller->SetOnDeviceChange({"Second", [&](THidDeviceController&) { raised.push_back("again"); }});
    EXPECT_EQ(raised, (std::vector<std::string>{"First", "Second"})) << "the same handler is no new one";
}

// Follows devices by instance: the same set gives no change, usb-7 arrives inside an event, and
// usb-0, which was unclaimed when it left, is reported detached and dropped from the list.
TEST_F(HidController, DeviceChangeFollowsArrivalRemovalAndReappearanceByInstance)
{
    auto controller = make();
    int changes = 0;
    controller->SetOnDeviceChange({"HidCtlDeviceChange", [&](THidDeviceController&) { ++changes; }});
    EXPECT_EQ(changes, 1) << "assigning the handler raises it once although nothing changed";

    controller->DeviceChange();
    EXPECT_EQ(changes, 1) << "the same devices are no change";
    EXPECT_TRUE(events.log.empty());

    fake->plug(cable("7"));
    controller->DeviceChange();
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(controller->Devices().size(), 3u);
    EXPECT_EQ(events.log, (std::vector<std::string>{"arrival usb-7 in-event"}));

    events.log.clear();
    fake->unplug("usb-0");
    controller->DeviceChange();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(events.log, (std::vector<std::string>{"removal usb-0 detached"}));
    ASSERT_EQ(controller->Devices().size(), 2u) << "an unclaimed device that left is dropped";
    EXPECT_EQ(controller->Devices()[0]->PnPInfo().DeviceInstance, "usb-1");
}

// A claimed device that leaves stays in the list detached and is reported at every scan, while its
// unplug handler runs once. Plugged in again, its instance arrives as a new entry beside the old;
// handing back the detached claim then removes the old entry.
TEST_F(HidController, ADetachedClaimedDeviceIsReportedUntilHandedBackThenReappearsAsNew)
{
    auto controller = make();
    THidClaim claimed;
    ASSERT_TRUE(controller->ClaimByIndex(claimed, 0));
    int unplugs = 0;
    claimed->SetUnplugHandler({"Unplug", [&](THidDevice&) { ++unplugs; }});

    fake->unplug("usb-0");
    controller->DeviceChange();
    controller->DeviceChange();
    EXPECT_EQ(events.log, (std::vector<std::string>{"removal usb-0 detached", "removal usb-0 detached"}));
    EXPECT_EQ(unplugs, 1) << "the unplug handler runs once";
    EXPECT_FALSE(claimed->Attached());
    EXPECT_EQ(controller->DetachedCount(), 1);

    // Plugged in again before the application let go: a new object arrives.
    events.log.clear();
    fake->plug(cable("0"));
    controller->DeviceChange();
    EXPECT_EQ(events.log, (std::vector<std::string>{"removal usb-0 detached", "arrival usb-0 in-event"}));
    EXPECT_EQ(controller->Devices().size(), 3u);

    claimed.reset();  // hand-back of a detached device removes its entry
    EXPECT_EQ(controller->Devices().size(), 2u);
    EXPECT_EQ(controller->DetachedCount(), 0);
}

// Both claimed devices are detached; at the next scan the removal handler hands back both claims.
TEST_F(HidController, RemovalHandlersMayLetGoOfDetachedDevices)
{
    auto controller = make();
    THidClaim first, second;
    ASSERT_TRUE(controller->ClaimByIndex(first, 0));
    ASSERT_TRUE(controller->ClaimByIndex(second, 1));
    int unplugs = 0;
    first->SetUnplugHandler({"Unplug", [&](THidDevice&) { ++unplugs; }});
    fake->unplug("usb-0");
    fake->unplug("usb-1");
    controller->DeviceChange();
    ASSERT_EQ(controller->DetachedCount(), 2) << "claimed devices stay, detached";

    // At the next scan the handler of the later device lets go of both, as a
    // rebuilt list would.
    events.log.clear();
    controller->SetOnRemoval({"HidCtlRemoval", [&](THidDevice& d) {
                                  events.log.push_back("removal " + d.PnPInfo().DeviceInstance);
                                  first.reset();
                                  second.reset();
                              }});
    controller->DeviceChange();
    // Removals are reported from the list's end, so usb-1 comes first; usb-0 was handed back
    // inside that handler and is not reported.
    EXPECT_EQ(events.log, (std::vector<std::string>{"removal usb-1"})) << "a device let go of is not reported";
    EXPECT_EQ(unplugs, 1);
    EXPECT_TRUE(controller->Devices().empty());
    EXPECT_EQ(controller->DetachedCount(), 0);
    EXPECT_EQ(controller->ClaimedCount(), 0);
    EXPECT_EQ(controller->UnclaimedCount(), 0);
}

// A DeviceChange called from inside a removal handler does not nest: it runs after the current
// scan, so both removals, last entry first, come before the arrival of usb-7.
TEST_F(HidController, ADeviceChangeAskedForInsideAnEventRunsAfterIt)
{
    auto controller = make();
    int changes = 0;
    controller->SetOnDeviceChange({"HidCtlDeviceChange", [&](THidDeviceController&) { ++changes; }});
    bool plugged = false;
    controller->SetOnRemoval({"HidCtlRemoval", [&](THidDevice& d) {
                                  events.log.push_back("removal " + d.PnPInfo().DeviceInstance);
                                  if (!plugged) {
                                      plugged = true;
                                      fake->plug(cable("7"));
                                      controller->DeviceChange();  // a notification taken by a nested loop
                                  }
                              }});
    fake->unplug("usb-0");
    fake->unplug("usb-1");
    controller->DeviceChange();
    EXPECT_EQ(events.log,
              (std::vector<std::string>{"removal usb-1", "removal usb-0", "arrival usb-7 in-event"}));
    ASSERT_EQ(controller->Devices().size(), 1u);
    EXPECT_EQ(controller->Devices()[0]->PnPInfo().DeviceInstance, "usb-7");
    // Three raises: the assignment, the scan with the removals, and the deferred scan with the
    // arrival.
    EXPECT_EQ(changes, 3) << "the handler's own assignment, the removals, then the arrival";
}

// A claim moved out of the controller's lifetime keeps its device: destroying the controller
// detaches it, runs its unplug handler once and closes its handles, while the strings read before
// stay readable.
TEST_F(HidController, AClaimOutlivesItsControllerWithTheDeviceDetached)
{
    THidClaim kept;
    int unplugs = 0;
    {
        auto controller = make();
        THidClaim moved;
        ASSERT_TRUE(controller->ClaimByIndex(moved, 0));
        kept = std::move(moved);
        EXPECT_FALSE(moved);
        kept->SetUnplugHandler({"Unplug", [&](THidDevice&) { ++unplugs; }});
        kept->SetDataHandler({"UsbZentorData", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
        ASSERT_TRUE(kept->ReaderRunning());
        ASSERT_EQ(kept->ProductString(), u"USB to Serial");
        // Moving back and forth leaves one owner; the moved-from claim is empty each time.
        moved = std::move(kept);
        kept = std::move(moved);
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(unplugs, 1);
    EXPECT_FALSE(kept->Attached());
    EXPECT_EQ(kept->Controller(), nullptr);
    EXPECT_FALSE(kept->HandlesOpen());
    EXPECT_EQ(kept->ProductString(), u"USB to Serial") << "what was read stays readable";
    kept.reset();
    // Handing back the last claim closes its last handle, and the fake system accepts a new
    // controller.
    EXPECT_EQ(fake->openHandles(), 0);
    EXPECT_NO_THROW(THidDeviceController(owner, fake)) << "the system is free again";
}

// Claiming an index past the list (2 of 2) or a device claimed already fails and leaves the claim
// empty.
TEST_F(HidController, ClaimAndHandBackKeepsTheDataHandler)
{
    auto controller = make();
    THidClaim device;
    EXPECT_FALSE(controller->ClaimByIndex(device, 2));
    EXPECT_EQ(device.get(), nullptr);
    ASSERT_TRUE(controller->ClaimByIndex(device, 1));
    THidClaim again;
    EXPECT_FALSE(controller->ClaimByIndex(again, 1)) << "claimed already";
    EXPECT_EQ(again.get(), nullptr);
    EXPECT_EQ(controller->ClaimedCount(), 1);
    EXPECT_EQ(controller->UnclaimedCount(), 1);

    std::vector<uint8_t> got;
    device->SetDataHandler({"UsbZentorData", [&](THidDevice&, uint8_t, const uint8_t* data, uint16_t) {
                                got.push_back(data[0]);
                            }});
    EXPECT_TRUE(device->ReaderRunning());
    // Handing back stops the reader but keeps the data handler on the listed entry for usb-1.
    device.reset();
    ASSERT_EQ(controller->Devices().size(), 2u);
    THidDevice* fresh = controller->Devices()[1].get();
    EXPECT_EQ(fresh->PnPInfo().DeviceInstance, "usb-1");
    EXPECT_FALSE(fresh->Claimed());
    EXPECT_FALSE(fresh->ReaderRunning());
    EXPECT_EQ(fresh->DataHandler().Code, "UsbZentorData");
    EXPECT_EQ(controller->ClaimedCount(), 0);
    EXPECT_EQ(controller->UnclaimedCount(), 2);

    THidClaim reclaimed;
    ASSERT_TRUE(controller->ClaimByIndex(reclaimed, 1));
    EXPECT_TRUE(reclaimed->ReaderRunning()) << "the kept handler reads again once claimed";
    // The first byte is the report ID; the handler records the byte after it.
    fake->queueReport("/dev/hidraw1", {0, 0xF1, 0x31});
    EXPECT_TRUE(pumpUntil([&] { return got.size() == 1; }));
}

// A data handler set before the claim does not start a reader; after the claim each report reaches
// the handler on the thread that pumps the owner, in queue order, with the report ID passed apart
// from the data.
TEST_F(HidController, ReportsReachTheOwnerThreadInOrderOnlyWhileAHandlerIsSet)
{
    auto controller = make();
    THidClaim device;
    controller->Devices()[0]->SetDataHandler({"Early", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
    EXPECT_FALSE(controller->Devices()[0]->ReaderRunning()) << "no reader before the claim";
    ASSERT_TRUE(controller->ClaimByIndex(device, 0));

    struct Got {
        uint8_t id;
        std::vector<uint8_t> data;
        std::thread::id thread;
    };
    std::vector<Got> got;
    device->SetDataHandler({"UsbZentorData", [&](THidDevice& d, uint8_t id, const uint8_t* data, uint16_t size) {
                                EXPECT_EQ(&d, device.get());
                                got.push_back({id, {data, data + size}, std::this_thread::get_id()});
                            }});
    for (uint8_t i = 1; i <= 20; ++i)
        fake->queueReport("/dev/hidraw0", {0, static_cast<uint8_t>(0xF0 | (i % 8)), i, 0, 0});
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 20; }));
    for (uint8_t i = 1; i <= 20; ++i) {
        EXPECT_EQ(got[i - 1u].id, 0);
        ASSERT_EQ(got[i - 1u].data.size(), 4u) << "size is the report without its ID";
        EXPECT_EQ(got[i - 1u].data[1], i);
        EXPECT_EQ(got[i - 1u].thread, std::this_thread::get_id());
    }

    // Clearing the handler stops the reader, so a report queued afterwards is not delivered during
    // 150 ms of pumping.
    device->SetDataHandler({});
    EXPECT_FALSE(device->ReaderRunning());
    fake->queueReport("/dev/hidraw0", {0, 0xF1, 0x99});
    owner.waitAndProcess(std::chrono::milliseconds(150));
    EXPECT_EQ(got.size(), 20u);
}

// With a 200 ms wait per read, stopping costs at most the read already waiting: at most one read
// after the mark, every read with a 200 ms timeout, and none after the stop returns.
TEST_F(HidController, StoppingTheReaderTakesAtMostTheWaitInProgress)
{
    auto controller = make();
    THidClaim device;
    ASSERT_TRUE(controller->ClaimByIndex(device, 0));
    device->SetReaderWaitTime(200);
    int reports = 0;
    device->SetDataHandler({"UsbZentorData", [&](THidDevice&, uint8_t, const uint8_t*, uint16_t) { ++reports; }});
    fake->queueReport("/dev/hidraw0", {0, 0xF1, 0x31});
    ASSERT_TRUE(pumpUntil([&] { return reports == 1; }));

    // Read counts from here on are what readsSinceMark returns.
    fake->mark();
    device->SetDataHandler({});
    EXPECT_LE(fake->readsSinceMark(), 1) << "no further wait once the stop was seen";
    for (int timeout : fake->readTimeouts())
        EXPECT_EQ(timeout, 200) << "every wait is one ReaderWaitTime slice";
    const int after = fake->readsSinceMark();
    owner.waitAndProcess(std::chrono::milliseconds(50));
    EXPECT_EQ(fake->readsSinceMark(), after) << "the reader has ended";
}

// A handler may clear its own device's handler; the reader stops, so the second queued report is
// never delivered.
TEST_F(HidController, AHandlerMayStopItsOwnReader)
{
    auto controller = make();
    THidClaim device;
    ASSERT_TRUE(controller->ClaimByIndex(device, 0));
    int reports = 0;
    device->SetDataHandler({"UsbZentorData", [&](THidDevice& d, uint8_t, const uint8_t*, uint16_t) {
                                ++reports;
                                d.SetDataHandler({});  // as the watchdog's message loop may do
                            }});
    fake->queueReport("/dev/hidraw0", {0, 0xF1, 0x31});
    fake->queueReport("/dev/hidraw0", {0, 0xF1, 0x32});
    ASSERT_TRUE(pumpUntil([&] { return reports == 1; }));
    EXPECT_FALSE(device->ReaderRunning());
    owner.waitAndProcess(std::chrono::milliseconds(150));
    EXPECT_EQ(reports, 1);
}

// A 10 ms wait keeps the reader looping; the queued EIO reaches the error handler with its code,
// and the report after it is still delivered.
TEST_F(HidController, ReadFailuresGoToTheDataErrorHandler)
{
    auto controller = make();
    THidClaim device;
    ASSERT_TRUE(controller->ClaimByIndex(device, 0));
    device->SetReaderWaitTime(10);
    std::vector<uint32_t> errors;
    device->SetDataErrorHandler({"HidCtlDeviceDataError", [&](THidDevice&, uint32_t e) { errors.push_back(e); }});
    int reports = 0;
    device->SetDataHandler({"UsbZentorData", [&](THidDevice&, uint8_t, const uint8_t*, uint16_t) { ++reports; }});
    fake->queueReadError("/dev/hidraw0", EIO);
    fake->queueReport("/dev/hidraw0", {0, 0xF1, 0x31});
    ASSERT_TRUE(pumpUntil([&] { return reports == 1; })) << "the reader goes on after an error";
    EXPECT_EQ(errors, std::vector<uint32_t>{EIO});
}

// The locked device is plugged after usb-1, so it is listed at index 1. Without read/write access
// no reader starts and the feature report is refused, while strings and IDs still read.
TEST_F(HidController, ADeviceWithoutReadWriteAccessNeverReads)
{
    fake->unplug("usb-0");
    FakeDevice locked = cable("0");
    locked.readWrite = false;
    fake->plug(locked);
    auto controller = make();
    THidClaim device;
    ASSERT_TRUE(controller->ClaimByIndex(device, 1));
    EXPECT_EQ(device->PnPInfo().DeviceInstance, "usb-0");
    EXPECT_FALSE(device->CanReadWrite());
    device->SetDataHandler({"UsbZentorData", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
    EXPECT_FALSE(device->ReaderRunning());
    EXPECT_EQ(device->ProductString(), u"USB to Serial") << "strings work without access";
    EXPECT_EQ(device->VendorID(), 0x1A86);
    const uint8_t report[10] = {0, 0x60, 0x09};
    EXPECT_FALSE(device->SendFeatureReport(report, sizeof report));
}

TEST_F(HidController, SerialStringFollowsTheLanguageTableRule)
{
    const struct {
        std::u16string serial;
        std::optional<std::u16string> languages;
        std::u16string expected;
    } cases[] = {
        {u"A1B2", u"\u0409", u"A1B2"},
        {u"\u0409", u"\u0409", u""},             // repeats the language table
        {u"\u0409\u0407X", u"\u0409\u0407", u""}, // equal over the table's length
        {u"A1B2", std::nullopt, u""},            // the table query answers nothing
        {u"", u"\u0409", u""},
    };
    // Each round replugs usb-0 with new strings, so it lies at index 1; the round's controller is
    // destroyed before the next is made.
    for (const auto& c : cases) {
        fake->unplug("usb-0");
        FakeDevice d = cable("0");
        d.serial = c.serial;
        d.languages = c.languages;
        fake->plug(d);
        auto controller = make();
        THidClaim device;
        ASSERT_TRUE(controller->ClaimByIndex(device, 1));
        ASSERT_EQ(device->PnPInfo().DeviceInstance, "usb-0");
        EXPECT_EQ(device->SerialString(), c.expected);
    }
}

// 10 and 10000 are kept as given; 9, set first, leaves 100, and 10001 leaves 10000.
TEST_F(HidController, ReaderWaitTimeAcceptsTenToTenThousand)
{
    auto controller = make();
    THidDevice* device = controller->Devices()[0].get();
    const struct {
        int value;
        int kept;
    } cases[] = {{9, 100}, {10, 10}, {10000, 10000}, {10001, 10000}};
    for (const auto& c : cases) {
        device->SetReaderWaitTime(c.value);
        EXPECT_EQ(device->ReaderWaitTime(), c.kept) << c.value;
    }
}

// A new controller-wide data handler replaces only the handlers still equal to the previous one:
// device 0 moves from A to B, device 1 keeps its own.
TEST_F(HidController, NewHandlersReachOnlyDevicesThatKeptTheOldOne)
{
    auto controller = make();
    controller->SetOnDeviceData({"A", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
    controller->Devices()[1]->SetDataHandler({"Own", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
    controller->SetOnDeviceData({"B", [](THidDevice&, uint8_t, const uint8_t*, uint16_t) {}});
    EXPECT_EQ(controller->Devices()[0]->DataHandler().Code, "B");
    EXPECT_EQ(controller->Devices()[1]->DataHandler().Code, "Own");

}

// Enumeration calls the handler once per device with its index, the device open and inside the
// event; afterwards no handle is open and InEvent is false, and the count of devices is returned.
TEST_F(HidController, EnumerationOpensDevicesOnlyForTheEvent)
{
    auto controller = make();
    std::vector<int32_t> seen;
    controller->SetOnEnumerate({"HidCtlEnumerate", [&](THidDevice& d, int32_t idx) {
                                    EXPECT_TRUE(d.InEvent());
                                    EXPECT_EQ(d.ProductString(), u"USB to Serial");
                                    seen.push_back(idx);
                                    return true;
                                }});
    EXPECT_EQ(controller->EnumerateDevices(), 2);
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(fake->openHandles(), 0);
    EXPECT_FALSE(controller->Devices()[0]->InEvent());
}

} // namespace
} // namespace valdrin
