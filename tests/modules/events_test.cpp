/*
 * Checks that events raised by a control in a module reach the container and that what a handler
 * writes into the arguments travels back. The fixture's handler logs each event as text and alters
 * the key events; tests feed keys and mouse input to the control and compare the log and the
 * changed arguments. The later tests go below that layer: they take the control's connection
 * point, attach a counting sink beside the container's own and follow its references through
 * Advise, Unadvise and the enumerators.
 */
#include <gtest/gtest.h>

#include "module_fixture.hpp"
#include "modules/common/bridge.hpp"

namespace ctl::testing {
namespace {

// Events of an Ombre in the module arrive through its connection point, arguments by reference.
class RemoteEventsTest : public OmbrebarTest {
  protected:
    std::unique_ptr<client::RemoteControl> bar;
    std::vector<std::string> events;
    void SetUp() override {
        // Installed before the control is created, so an event raised during set-up would be
        // logged too. The tests compare the whole log, which means set-up has to raise none.
        site.onEvent([this](const host::EventInfo& e, std::span<host::Variant> args) {
            std::string s(e.name);
            for (const host::Variant& a : args) s += " " + a.toString();
            events.push_back(s);
            // Assigning to an element of args is how a handler answers. It happens after the log
            // entry is made, so the log keeps the value that arrived, such as 97, and the caller
            // gets the 0.
            if (e.name == "KeyPress") args[0] = host::Variant(int16_t{0});
            if (e.name == "KeyDown") args[0] = host::Variant(int16_t{66});
        });
        bar = create();
        bar->initNew();
        bar->setExtent(3135, 375);
    }
};

TEST_F(RemoteEventsTest, KeysComeBackAsTheHandlerLeftThem) {
    int16_t code = 65, shift = 1, ascii = 'a';
    // Both arguments go in by reference. The handler changes only the first, so code turns from 65
    // into 66 and shift stays 1.
    bar->keyDown(code, shift);
    bar->keyPress(ascii);
    EXPECT_EQ(events, (std::vector<std::string>{"KeyDown 65 1", "KeyPress 97"}));
    EXPECT_EQ(ascii, 0) << "the handler set KeyAscii to 0";
    EXPECT_EQ(code, 66);
    EXPECT_EQ(shift, 1);
}

TEST_F(RemoteEventsTest, ClickOnTheGradientArrivesInItsScale) {
    host::MouseInput down{1, 0, 38, 10, 0}, up{1, 0, 38, 10, 40};
    bar->mouseDown(down);
    bar->mouseUp(up);
    // The gradient's scale runs from 0 to 100 on both axes. Across, 38 pixels * 15 = 570 twips of
    // 3135, about 18.18; down, 10 * 15 = 150 of 375, exactly 40. The value is narrowed to float
    // first so that its text matches that of a Single.
    const std::string x = host::formatSingle(static_cast<float>(38 * 15 * 100.0 / 3135));
    EXPECT_EQ(events, (std::vector<std::string>{"MouseDown 1 0 " + x + " 40",
                                                "MouseUp 1 0 " + x + " 40", "Click"}));
}

// A sink of the container's own, advised on the connection point directly.
class CountingSink final : public IDispatch {
  public:
    HRESULT QueryInterface(const Guid& iid, void** out) override {
        IDispatch* self = this;
        return ctl::common::answerQuery(this, iid, out,
                                        {{IID_IUnknown, self}, {IID_IDispatch, self}});
    }
    uint32_t AddRef() override { return ++refs; }
    // Never deletes the object, since the tests keep the sink on the stack. The count starts at 0
    // and serves only to show who still holds a reference; it has to be back at 0 before the sink
    // goes out of scope.
    uint32_t Release() override { return --refs; }
    HRESULT GetTypeInfoCount(uint32_t* c) override {
        *c = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(uint32_t, uint32_t, ITypeInfo**) override { return E_INVALIDARG; }
    HRESULT GetIDsOfNames(const Guid&, const char* const*, uint32_t, uint32_t, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, const Guid&, uint32_t, uint16_t flags, DispParams* p, CtlVariant*,
                   CtlExcepInfo*, uint32_t*) override {
        ids.push_back(id);
        EXPECT_EQ(flags, DISPATCH_METHOD);
        for (uint32_t i = 0; i < p->count; ++i)
            EXPECT_EQ(p->args[i].vt, VT_BYREF | VT_VARIANT) << "every argument by reference";
        // KeyPress: the one argument; the sink doubles it.
        if (id == 4 && p->count == 1 && p->args[0].ref->vt == VT_I2) p->args[0].ref->i2 *= 2;
        return S_OK;
    }
    uint32_t refs = 0;
    std::vector<DISPID> ids;
};

TEST_F(RemoteEventsTest, SinksAdviseAndUnadviseOnTheConnectionPoint) {
    auto cpc = common::queryInterface<IConnectionPointContainer>(bar->object(),
                                                                 IID_IConnectionPointContainer);
    ASSERT_TRUE(cpc);
    common::ComPtr<IConnectionPoint> wrong;
    // The container looks for the event interface's own id; the general IDispatch id finds
    // nothing, even though sinks are called through IDispatch.
    EXPECT_EQ(cpc->FindConnectionPoint(IID_IDispatch, wrong.put()), CONNECT_E_NOCONNECTION);
    const common::Interface* source = bar->typeLib().findInterface("__Ombre");
    ASSERT_NE(source, nullptr);
    common::ComPtr<IConnectionPoint> point;
    ASSERT_EQ(cpc->FindConnectionPoint(source->guid, point.put()), S_OK);
    Guid iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, source->guid);
    CountingSink sink;
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_GT(sink.refs, 0u) << "the point holds the sink";
    int16_t ascii = 21;
    bar->keyPress(ascii);
    // The container's handler (first sink) saw 21 and set 0; the second sink doubled what it got.
    EXPECT_EQ(events, std::vector<std::string>{"KeyPress 21"});
    EXPECT_EQ(sink.ids, std::vector<DISPID>{4});
    // Zero shows that the sinks share one argument in turn: the second doubled the 0 left by the
    // first. Had it been given the original 21, 42 could have come back.
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // Unadvise has to give up all the references the point took, those gained through
    // QueryInterface included.
    EXPECT_EQ(sink.refs, 0u);
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    bar->keyPress(ascii);
    EXPECT_EQ(sink.ids.size(), 1u) << "nothing after Unadvise";
}

// The container lists its one point; the point lists its sinks as they were when asked.
TEST_F(RemoteEventsTest, EnumeratorsListThePointAndItsSinks) {
    auto cpc = common::queryInterface<IConnectionPointContainer>(bar->object(),
                                                                 IID_IConnectionPointContainer);
    common::ComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(cpc->EnumConnectionPoints(points.put()), S_OK);
    IConnectionPoint* found[2] = {};
    // Starts at a value that cannot be right, so the check below proves that Next wrote the count.
    uint32_t fetched = 9;
    EXPECT_EQ(points->Next(2, found, &fetched), S_FALSE) << "one point, two asked for";
    ASSERT_EQ(fetched, 1u);
    // Next hands out a pointer that already carries a reference. Adopting it takes that reference
    // over; adding another would leave one that is not released.
    auto point = common::ComPtr<IConnectionPoint>::adopt(found[0]);
    Guid iid{};
    point->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, bar->typeLib().findInterface("__Ombre")->guid);
    // The count may be left out when a single element is asked for, as the return code alone tells
    // whether it came.
    EXPECT_EQ(points->Next(1, found, nullptr), S_FALSE) << "the list is done";

    CountingSink sink;
    uint32_t cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    common::ComPtr<IEnumConnections> connections;
    // Taken before Unadvise on purpose, so the list still has to contain a sink that the point
    // itself no longer knows.
    ASSERT_EQ(point->EnumConnections(connections.put()), S_OK);
    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_GT(sink.refs, 0u) << "the enumerator's snapshot keeps the sink";

    // The container's own sink, then this one.
    ConnectData items[3] = {};
    ASSERT_EQ(connections->Next(3, items, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(items[1].cookie, cookie);
    EXPECT_EQ(items[1].sink, static_cast<IUnknown*>(&sink));
    // Each sink returned by Next carries a reference owned by the caller. Skipping this would keep
    // the count above 0 at the end.
    for (uint32_t i = 0; i < fetched; ++i) items[i].sink->Release();
    EXPECT_EQ(connections->Next(2, items, nullptr), E_POINTER) << "a count of 2 needs `fetched`";

    EXPECT_EQ(connections->Reset(), S_OK);
    // Steps over the container's sink, so the clone below is made with the position on the test's
    // own sink.
    EXPECT_EQ(connections->Skip(1), S_OK);
    common::ComPtr<IEnumConnections> copy;
    ASSERT_EQ(connections->Clone(copy.put()), S_OK);
    // Only one element is left, so skipping five runs off the end and reports S_FALSE. The clone
    // has its own position and is not moved by this.
    EXPECT_EQ(connections->Skip(5), S_FALSE);
    ASSERT_EQ(copy->Next(1, items, nullptr), S_OK) << "the copy goes on from where it was made";
    EXPECT_EQ(items[0].cookie, cookie);
    items[0].sink->Release();
    // Releases both enumerators, and with them the sinks held in their lists, before the count is
    // checked.
    connections = {};
    copy = {};
    EXPECT_EQ(sink.refs, 0u) << "every reference handed out came back";
}

}  // namespace
}  // namespace ctl::testing
