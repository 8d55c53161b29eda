// Packets, and the checks on what another process sends.

#include <gtest/gtest.h>

#include "platform/dde/dde_message.h"
#include "platform/link/marshal.h"
#include "platform/link/win_exec.h"
#include "support/files.h"

namespace qv {
namespace {

constexpr WindowHandle kPeer{0x0003FFFF};

TEST(Link, DdeDataCrossesByValueOnceAllItsBytesAreThere) {
    const Message sent = DdeMessage(WindowHandle{0x00070002}, Msg::DdeData, WindowHandle{5},
                                    MakeDdeBlock({.value = "4242,640,480"}), GlobalAddAtom("Item (/My Scans/a.Pcx)"));
    std::string bytes;
    ASSERT_TRUE(AppendPacket(bytes, PackMessage(sent)));
    DiscardDdeCargo(sent);

    LinkPacket packet;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string_view part{bytes.data(), size};
        ASSERT_EQ(TakePacket(part, packet), PacketState::Incomplete);
    }
    std::string_view whole = bytes;
    ASSERT_EQ(TakePacket(whole, packet), PacketState::Complete);
    const Message got = UnpackMessage(packet, kPeer).value();

    EXPECT_TRUE(whole.empty());
    EXPECT_EQ(got.window, WindowHandle{2});
    EXPECT_EQ(got.sender, WindowHandle{0x00030005});
    EXPECT_EQ(ReadDdeBlock(LowWord<GlobalHandle>(got.lParam))->value, "4242,640,480");
    EXPECT_EQ(GlobalGetAtomName(HighWord<Atom>(got.lParam)), "Item (/My Scans/a.Pcx)");
    DiscardDdeCargo(got);
}

TEST(Link, RefusesGarbledHeadersAndMessagesThatMayNotCross) {
    std::string sound;
    AppendPacket(sound, {.kind = LinkPacketKind::Post});
    for (const std::size_t offset : {0 /* magic */, 4 /* kind */, 39, 47, 55 /* the three sizes */}) {
        std::string garbled = sound;
        garbled[offset] = '\xFF';
        std::string_view bytes = garbled;
        LinkPacket packet;
        EXPECT_EQ(TakePacket(bytes, packet), PacketState::Garbled) << offset;
    }
    for (const Msg id : {Msg::Create, Msg::Destroy, Msg::Quit, Msg::LinkLost, Msg::DdeInitiate})
        EXPECT_FALSE(UnpackMessage(PackMessage({WindowHandle{1}, id}), kPeer));
    EXPECT_FALSE(UnpackMessage(PackMessage({kBroadcast, Msg::DdeData}), kPeer));
}

TEST(WinExec, UsesNoShellAndReportsAMissingProgram) {
    const ScratchDir dir;
    EXPECT_GT(WinExec({"touch", dir.Path("a b;$c")}), kLastExecError);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a b;$c"});
    EXPECT_EQ(WinExec({dir.Path("missing")}), 2);
}

}  // namespace
}  // namespace qv
