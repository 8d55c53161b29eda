// Packets, and the checks on what another process sends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include "platform/dde/dde_message.h"
#include "platform/dde/ddeml.h"
#include "platform/link/link.h"
#include "platform/link/marshal.h"
#include "platform/link/socket.h"
#include "platform/link/win_exec.h"
#include "platform/window/queue.h"
#include "support/descriptors.h"
#include "support/files.h"

namespace qv {
namespace {

// Plays both ends of the links in one process: the fixture listens as the engine, while raw
// connections act as its clients and write whole packets or bare bytes. The engine moves on only
// when a test serves the links, dispatches or closes them, so most checks pump engine and client
// in turn until a condition holds. Patience is tested by shifting the links' clock instead of
// sleeping, while the tests' own time limits use the steady clock. The tests without the fixture
// pack, cut up and garble packets in memory, or start a program.
constexpr WindowHandle kPeer{0x0003FFFF};

// Passed to Read where a test wants to look at whatever has come and sort it out by itself.
bool AnyPacket(const LinkPacket&) {
    return true;
}

// A client's initiation of a conversation with the engine's service.
LinkPacket Initiation(std::uint32_t serial) {
    // The window field has 16 bits, so the broadcast handle is cut down to fit. The serial comes
    // back in the engine's reply, which is how Converse tells that its initiation is done.
    return {.kind = LinkPacketKind::Send,
            .window = static_cast<std::uint16_t>(kBroadcast),
            .sender = 7,
            .id = static_cast<std::uint16_t>(Msg::DdeInitiate),
            .serial = serial,
            .low = "QVImport",
            .high = "Request"};
}

// This process is the engine, and raw connections are its clients. The links' clock runs with the real one until
// a test moves it on.
class LinkServer : public testing::Test {
protected:
    LinkServer() {
        SetLinkClock(MovedClock);
        EXPECT_EQ(ListenAsEngine(), 0);
    }
    // The links close while the moved clock is still in place, so time does not jump back under
    // them. The offset is static and outlives the fixture; without the reset, one test's skipped
    // time would carry over into the next.
    ~LinkServer() override {
        CloseLinks();
        SetLinkClock(nullptr);
        skipped = {};
    }

    static LinkClock::time_point MovedClock() { return LinkClock::now() + skipped; }
    // Moves add up until the fixture is destroyed. The real clock keeps running underneath, so a
    // patience can also run out by itself during a slow test.
    static void MoveClock(LinkClock::duration by) { skipped += by; }
    static inline LinkClock::duration skipped{};

    static Connection Client() { return Connection::ToEngine().value(); }

    // Serves the links until `done` holds, for a few seconds at most.
    static bool ServeUntil(const std::function<bool()>& done) {
        // Each round serves first and then asks `done`, which callers also use to transfer and
        // read on their client's side. It must therefore bear being called many times. With
        // nothing happening, 3000 waits of a millisecond come to about three seconds.
        for (int round = 0; round < 3000; ++round) {
            ServeLinks();
            if (done())
                return true;
            // Only the engine's descriptors are watched here, not the clients', so the wait is
            // kept short for a client's side to be polled again soon.
            WaitForAny(LinkWatches(), std::chrono::milliseconds{1});
        }
        return false;
    }

    // Whether the engine still answers a client.
    static bool Answers(Connection& client) {
        // The reply is known by its serial, 77. One packet is read per round and any other is
        // dropped, so packets still unread from earlier do not hide the answer, but they are lost
        // to the test.
        client.Write({.kind = LinkPacketKind::FindWindow, .serial = 77, .low = "DdeService"});
        return ServeUntil([&] {
            client.Transfer();
            const auto reply = client.Read([](const LinkPacket&) { return true; });
            return reply && reply->serial == 77;
        });
    }

    // The comma makes Transfer run before IsOver is asked. Packets that come in are not read, so a
    // test that wants the terminate uses IsClosedAfterATerminate instead.
    static bool IsClosedByEngine(Connection& client) {
        return ServeUntil([&] { return client.Transfer(), client.IsOver(); });
    }

    // Opens a conversation with the service, and answers its acknowledgement.
    static void Converse(Connection& client) {
        // Two exchanges cross here: the engine sends its acknowledgement and wants a reply to it,
        // and the initiation itself gets a reply with serial 1. Both sides must be served in turn,
        // as neither end has a thread of its own.
        client.Write(Initiation(1));
        // A fatal assertion leaves only this function, so a calling test goes on after a failure
        // here.
        ASSERT_TRUE(ServeUntil([&] {
            client.Transfer();
            while (const auto packet = client.Read(AnyPacket)) {
                // The engine's own serial is sent back, as that is what ties the reply to its
                // message.
                if (packet->kind == LinkPacketKind::Send)
                    client.Write({.kind = LinkPacketKind::Reply, .serial = packet->serial});
                else if (packet->kind == LinkPacketKind::Reply && packet->serial == 1)
                    return true;
            }
            return false;
        }));
    }

    // Whether the engine closes the connection after it has ended a conversation.
    static bool IsClosedAfterATerminate(Connection& client) {
        bool terminated = false;
        return ServeUntil([&] {
                   client.Transfer();
                   // All that has come in is read before the end is tested. A terminate that
                   // arrives together with the close would otherwise be missed.
                   while (const auto packet = client.Read(AnyPacket))
                       terminated = terminated || packet->id == static_cast<std::uint16_t>(Msg::DdeTerminate);
                   return client.IsOver();
               }) &&
               terminated;
    }

    // Clients here are bare connections without windows, so the conversation windows counted are
    // the engine's.
    static std::ptrdiff_t Conversations() {
        return std::ranges::count_if(
            SharedWindows(), [](WindowHandle window) { return GetWindow(window)->className == "DdeConversation"; });
    }

    // The bytes that got out before the engine stopped taking them.
    static std::size_t Push(const Connection& client, std::string_view bytes) {
        // Stops after 50 sends in a row that got nothing out; one that succeeds sets the count
        // back to 0. The links are served between sends, so what stays unsent is what the engine
        // will not take, not what it had no chance to read.
        std::size_t sent = 0;
        for (int idle = 0; sent < bytes.size() && idle < 50;) {
            // Without MSG_DONTWAIT a full socket would block the one thread that could empty it.
            const ssize_t count = send(client.Watched().descriptor, bytes.data() + sent,
                                       std::min<std::size_t>(bytes.size() - sent, 1 << 20), MSG_DONTWAIT);
            idle = count > 0 ? 0 : idle + 1;
            // A refused send returns -1, which must not be taken off the sum.
            sent += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
            ServeLinks();
        }
        return sent;
    }
};

std::string PacketBytes(const LinkPacket& packet) {
    std::string bytes;
    EXPECT_TRUE(AppendPacket(bytes, packet));
    return bytes;
}

// The header of a packet whose three texts are announced and not sent.
std::string AnnouncedPacket(LinkPacketKind kind, std::uint64_t textSize, std::uint64_t lowSize = 0,
                            std::uint64_t highSize = 0) {
    // With empty texts the packet's bytes serve as a bare header. The sizes of text, low and high
    // are 8 bytes each, at 32, 40 and 48; a change to the header's layout must be followed here
    // and in the garbling test below.
    std::string bytes = PacketBytes({.kind = kind});
    std::memcpy(&bytes[32], &textSize, 8);
    std::memcpy(&bytes[40], &lowSize, 8);
    std::memcpy(&bytes[48], &highSize, 8);
    return bytes;
}

TEST_F(LinkServer, AClientThatInitiatesAgainAndAgainAndNeverAnswersHoldsUpNobody) {
    const DdeService service{"QVImport", [](const DdeTransaction&) { return DdeAnswer{.accepted = true}; }};
    Connection silent = Client();
    for (std::uint32_t serial = 1; serial <= 20'000; ++serial)
        silent.Write(Initiation(serial));
    const auto start = std::chrono::steady_clock::now();
    // Ends once the client has nothing left to write. It transfers but never replies, so the
    // acknowledgements it is sent stay unanswered.
    ASSERT_TRUE(ServeUntil([&] { return silent.Transfer(), !silent.Watched().writable; }));
    for (int round = 0; round < 100; ++round)
        ServeLinks();

    Connection good = Client();
    EXPECT_TRUE(Answers(good));
    // A wait of one patience for each of the 20'000 initiations would go far beyond this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3 * kClientPatience);
    const auto conversations = std::ranges::count_if(
        SharedWindows(), [](WindowHandle window) { return GetWindow(window)->className == "DdeConversation"; });
    EXPECT_LE(conversations, 2);
}

// Clients initiate and never take the acknowledgement; a good one, that takes its own, is not kept waiting.
TEST_F(LinkServer, ClientsThatNeverTakeTheirAcknowledgementsKeepNobodyWaiting) {
    // The service has to exist before the clients initiate, or there would be nobody to open a
    // conversation with them.
    const DdeService service{"QVImport", [](const DdeTransaction&) { return DdeAnswer{.accepted = true}; }};
    std::vector<Connection> silent;
    for (int client = 0; client < 4; ++client) {
        silent.push_back(Client());
        for (std::uint32_t serial = 1; serial <= 5; ++serial)
            silent.back().Write(Initiation(serial));
    }
    Connection good = Client();
    good.Write(Initiation(1));
    const auto start = std::chrono::steady_clock::now();
    bool acknowledged = false;
    EXPECT_TRUE(ServeUntil([&] {
        good.Transfer();
        // A round may bring both packets, so all are looked at. The acknowledgement must be
        // answered before the reply to the initiation can be expected.
        for (auto packet = good.Read([](const LinkPacket&) { return true; }); packet;
             packet = good.Read([](const LinkPacket&) { return true; })) {
            if (packet->kind == LinkPacketKind::Send && packet->id == static_cast<std::uint16_t>(Msg::DdeAck)) {
                acknowledged = true;
                good.Write({.kind = LinkPacketKind::Reply, .serial = packet->serial});
            } else if (packet->kind == LinkPacketKind::Reply) {
                return true;
            }
        }
        return false;
    }));
    // The loop ends at the first reply, so this holds only if the acknowledgement came before it.
    EXPECT_TRUE(acknowledged);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kClientPatience);
    const auto conversations = std::ranges::count_if(
        SharedWindows(), [](WindowHandle window) { return GetWindow(window)->className == "DdeConversation"; });
    // One for each of the four silent clients and one for the good one: 4 + 1. The other four
    // initiations of each silent client have opened nothing while its first acknowledgement is
    // unanswered.
    EXPECT_EQ(conversations, 5);
}

// However the engine comes to let a client go, each of its conversations ends with a terminate first.
TEST_F(LinkServer, AClientThatIsLetGoHearsTheEndOfItsConversation) {
    const DdeService service{"QVImport", [](const DdeTransaction&) { return DdeAnswer{.accepted = true}; }};
    struct Case {
        const char* name;
        std::string bytes;
        LinkClock::duration wait;
    };
    // Half a packet is only a fault once the patience for the rest has run out, so that case moves
    // the clock. The other two are refused for what their headers say, with no wait.
    const Case cases[] = {
        {"half a packet", PacketBytes({.kind = LinkPacketKind::Post}).substr(0, 20),
         kOwingPatience + std::chrono::milliseconds{200}},
        {"a metafile", AnnouncedPacket(LinkPacketKind::Metafile, 1), {}},
        {"a message that may not cross", PacketBytes({.kind = LinkPacketKind::Send, .window = 1, .id = 2}), {}},
    };
    for (const Case& sent : cases) {
        Connection client = Client();
        Converse(client);
        // Sent past the connection's own writing, which deals in whole packets.
        send(client.Watched().descriptor, sent.bytes.data(), sent.bytes.size(), 0);
        // The engine has to read the bytes before the clock moves. Otherwise its patience would be
        // counted from the later time and would not have run out.
        ServeLinks();
        MoveClock(sent.wait);
        EXPECT_TRUE(IsClosedAfterATerminate(client)) << sent.name;
    }
    EXPECT_EQ(Conversations(), 0);
}

// Only the windows that talked with a client hear that it has gone, so that closing many links together costs each
// no more than closing one.
TEST_F(LinkServer, ClientsThatGoAreToldOnlyToTheirPartners) {
    const DdeService service{"QVImport", [](const DdeTransaction&) { return DdeAnswer{.accepted = true}; }};
    int heard = 0;
    OwnedWindow bystander;
    // A shared window that never talked with any client: it would count a LinkLost if the news
    // went to every window.
    bystander.Create({.className = "Bystander", .reach = WindowReach::Shared, .procedure = [&](const Message& message) {
                          heard += message.id == Msg::LinkLost;
                          return LResult{0};
                      }});
    std::vector<Connection> clients;
    for (int client = 0; client < 20; ++client) {
        clients.push_back(Client());
        Converse(clients.back());
    }
    ASSERT_EQ(Conversations(), 20);
    // Destroying the connections closes the clients' ends, all before the engine is served again,
    // so it finds twenty links gone together.
    clients.clear();
    EXPECT_TRUE(ServeUntil([] { return LinkedProcesses().empty(); }));
    EXPECT_EQ(Conversations(), 0);
    EXPECT_EQ(heard, 0);
}

// The real clock, but its first reading after a start lies most of a patience back, so that a patience that is
// counted from it ends soon.
bool firstReadingTaken = false;
LinkClock::time_point EarlyFirstReading() {
    // The first call finds the flag false and returns a time 100 milliseconds short of a whole
    // patience ago; later calls return the real time. A patience counted from that first reading
    // has 100 milliseconds left, one counted from a later reading has its full length.
    const LinkClock::duration back = kFlushPatience - std::chrono::milliseconds{100};
    return LinkClock::now() - (std::exchange(firstReadingTaken, true) ? LinkClock::duration{} : back);
}

// At the end, clients that do not read are given one patience in all; one that reads gets everything.
TEST_F(LinkServer, TheEndWaitsForAllClientsTogetherAndForOnePatience) {
    std::vector<Connection> clients;
    for (int client = 0; client < 9; ++client) {
        clients.push_back(Client());
        // The answer shows that the engine has taken the client in, and reading it leaves the
        // socket empty for the byte count below.
        ASSERT_TRUE(Answers(clients.back()));
    }
    const std::string answer(2 << 20, 'x');
    for (const WindowHandle process : LinkedProcesses())
        PostMessage({.window = WindowBeside(process, 7), .id = Msg::User, .text = answer});
    std::size_t taken = 0;
    // CloseLinks keeps this thread busy until it is done, so the one client that reads needs a
    // thread of its own.
    std::thread reader{[&taken, descriptor = clients.back().Watched().descriptor] {
        // Clears the non-blocking flag. Otherwise recv would fail as soon as the socket was empty,
        // and the loop would end before the engine had sent everything.
        fcntl(descriptor, F_SETFL, 0);
        std::array<char, 1 << 16> buffer{};
        for (ssize_t count = 0; (count = recv(descriptor, buffer.data(), buffer.size(), 0)) > 0;)
            taken += static_cast<std::size_t>(count);
    }};
    firstReadingTaken = false;
    SetLinkClock(EarlyFirstReading);
    const auto start = std::chrono::steady_clock::now();
    CloseLinks();
    const auto took = std::chrono::steady_clock::now() - start;
    reader.join();
    // Eight clients do not read. A fresh patience for any of them, begun at a later reading, would
    // last its full length and break this limit.
    EXPECT_LT(took, std::chrono::milliseconds{kFlushPatience} / 2);
    // The count is read only after the join, when the other thread no longer writes it.
    EXPECT_EQ(taken, PacketSize({.text = answer}));
}

TEST_F(LinkServer, WhatAClientMayNotSendEndsItsLink) {
    // Only headers are sent, so the engine must judge by the announced sizes. The second announces
    // 9 MiB twice, 18 MiB in all, whereas the next test has a single text of just over 15 MiB
    // taken.
    for (const std::string& header : {AnnouncedPacket(LinkPacketKind::Metafile, 1 << 30),
                                      AnnouncedPacket(LinkPacketKind::Post, 0, 9 << 20, 9 << 20)}) {
        Connection client = Client();
        send(client.Watched().descriptor, header.data(), header.size(), 0);
        EXPECT_TRUE(IsClosedByEngine(client));
    }
    Connection good = Client();
    EXPECT_TRUE(Answers(good));
}

TEST_F(LinkServer, WhatClientsSendIsHeldOnlyUpToABudgetAndSmallPacketsStillPass) {
    const std::string filler(15 << 20, 'x');
    std::vector<Connection> large;
    std::vector<std::size_t> pushed;
    for (int client = 0; client < 3; ++client) {
        large.push_back(Client());
        // One byte more is announced than will be sent, so the packet never completes and the
        // engine has to go on holding its bytes.
        const std::string header = AnnouncedPacket(LinkPacketKind::Post, filler.size() + 1);
        send(large.back().Watched().descriptor, header.data(), header.size(), 0);
        pushed.push_back(Push(large.back(), filler));
    }
    EXPECT_EQ(pushed[0], filler.size());
    EXPECT_EQ(pushed[1], filler.size());
    // Two clients fill 30 MiB. The third still gets some bytes out, as the socket itself buffers a
    // part, so the test asks for less than half and not for none.
    EXPECT_LT(pushed[2], filler.size() / 2);
    Connection good = Client();
    EXPECT_TRUE(Answers(good));
}

TEST_F(LinkServer, AClientThatDoesNotReadItsAnswersIsNotHeardUntilItDoes) {
    const std::string question = PacketBytes({.kind = LinkPacketKind::FindWindow, .serial = 1, .low = "DdeService"});
    std::string questions;
    while (questions.size() < (8 << 20))
        questions += question;
    Connection flood = Client();
    std::size_t sent = Push(flood, questions);
    EXPECT_LT(sent, questions.size() / 2);
    // The flood's unread questions must not count as something to do, or the engine would spin
    // without sleeping.
    EXPECT_FALSE(WaitForAny(LinkWatches(), std::chrono::milliseconds{0}));
    Connection good = Client();
    EXPECT_TRUE(Answers(good));

    // Once it reads, it is heard again, and every question gets its answer.
    std::size_t answers = 0;
    EXPECT_TRUE(ServeUntil([&] {
        // Goes on at the exact byte where the last push stopped, which may lie inside a question.
        // Once everything is sent, the rest is empty and Push returns 0.
        sent += Push(flood, std::string_view{questions}.substr(sent));
        flood.Transfer();
        while (flood.Read([](const LinkPacket&) { return true; }))
            ++answers;
        return answers == questions.size() / question.size();
    }));
}

TEST_F(LinkServer, AClientThatOwesAPacketTooLongIsDroppedAndOneThatHasSpokenStays) {
    Connection mute = Client();
    Connection halfway = Client();
    Connection spoken = Client();
    const std::string half = PacketBytes({.kind = LinkPacketKind::Post}).substr(0, 20);
    send(halfway.Watched().descriptor, half.data(), half.size(), 0);
    // The other two connected earlier, so the engine comes to them first while serving this one.
    // Their patience then starts before the clock is moved.
    ASSERT_TRUE(Answers(spoken));
    MoveClock(kOwingPatience + std::chrono::milliseconds{200});
    EXPECT_TRUE(IsClosedByEngine(mute));
    EXPECT_TRUE(IsClosedByEngine(halfway));
    EXPECT_TRUE(Answers(spoken));
}

TEST_F(LinkServer, AnIdleEngineLetsGoOfAClientThatOwesAPacketWhenItsPatienceRunsOut) {
    Connection mute = Client();
    Connection halfway = Client();
    const std::string half = PacketBytes({.kind = LinkPacketKind::Post}).substr(0, 20);
    send(halfway.Watched().descriptor, half.data(), half.size(), 0);
    ASSERT_TRUE(ServeUntil([] { return LinkedProcesses().size() == 2; }));
    ServeLinks();  // Reads the half.
    // Leaves about 100 milliseconds of real time, which the engine has to sleep through and wake
    // from by itself.
    MoveClock(kOwingPatience - std::chrono::milliseconds{100});

    // Nothing else wakes the engine before this alarm.
    const Descriptor alarm{timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)};
    const itimerspec inTwoSeconds{.it_interval = {}, .it_value = {.tv_sec = 2, .tv_nsec = 0}};
    timerfd_settime(alarm.Get(), 0, &inTwoSeconds, nullptr);
    bool rang = false;
    // If the engine set no time limit to its own sleep, this alarm would be what wakes it, and
    // `rang` would show that.
    SetMessageSource(alarm.Get(), [&] { rang = true; });
    DispatchUntil([] { return LinkedProcesses().empty(); });
    // Takes the source away while the descriptor and the flag that it uses still exist.
    SetMessageSource(-1, {});
    EXPECT_FALSE(rang);
    EXPECT_TRUE(IsClosedByEngine(mute));
    EXPECT_TRUE(IsClosedByEngine(halfway));
}

// Every client connects while descriptors last; then the engine has room for the idle clients' ends alone, beside
// those that it keeps back for its files.
TEST_F(LinkServer, WhenDescriptorsRunOutAClientThatSaysNothingMakesRoom) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizers check memory through a pipe, and take any descriptor to be left as a fault.";
#endif
    std::vector<Connection> idle;
    for (int client = 0; client < 3; ++client)
        idle.push_back(Client());
    Connection good = Client();
    {
        // Set only after all clients have connected, since their own ends take descriptors too.
        // The three idle clients use up the three places, so the good one, fourth in line, needs
        // the first one's. The block ends the shortage before more clients connect.
        const ScarceDescriptors scarce{kDescriptorsKeptBack + 3};
        EXPECT_TRUE(Answers(good));
        EXPECT_TRUE(IsClosedByEngine(idle[0]));
    }

    // A client that has spoken and is owed nothing gives way at once, the one idle longest first.
    idle.erase(idle.begin());
    // These speak after the good client did, which makes that one the longest idle when the
    // newcomer needs a place.
    for (Connection& client : idle)
        EXPECT_TRUE(Answers(client));
    Connection newcomer = Client();
    {
        const ScarceDescriptors scarce{kDescriptorsKeptBack};
        EXPECT_TRUE(Answers(newcomer));
        EXPECT_TRUE(IsClosedByEngine(good));
        EXPECT_TRUE(Answers(idle[0]));
        EXPECT_TRUE(Answers(idle[1]));
    }

    // A client whose message waits or is being handled is owed an answer. When every client is, the newcomer is
    // turned away, and the engine sleeps.
    int handled = 0;
    OwnedWindow handler;
    handler.Create({.className = "Handler", .reach = WindowReach::Shared, .procedure = [&](const Message& message) {
                        // Counts User messages only, as the left side is tested first. The first
                        // one runs the check below; the second and third are just counted.
                        if (message.id != Msg::User || ++handled > 1)
                            return LResult{0};
                        // At this point one client's message is being handled and the other two
                        // clients have theirs under way, so none may give way to the late one.
                        Connection late = Client();
                        const ScarceDescriptors scarce{kDescriptorsKeptBack};
                        EXPECT_TRUE(IsClosedByEngine(late));
                        EXPECT_FALSE(WaitForAny(LinkWatches(), std::chrono::milliseconds{0}));
                        return LResult{0};
                    }});
    for (Connection* client : {&newcomer, &idle[0], &idle[1]}) {
        client->Write({.kind = LinkPacketKind::Post,
                       .window = LowWord(static_cast<LParam>(handler.Handle())),
                       .sender = 7,
                       .id = static_cast<std::uint16_t>(Msg::User)});
    }
    DispatchUntil([&] { return handled == 3; });
    EXPECT_TRUE(Answers(newcomer));
}

// A newcomer that speaks at once is heard before those who come after it may take its place.
TEST_F(LinkServer, WhenDescriptorsRunOutANewcomerIsHeardBeforeItGivesWay) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizers check memory through a pipe, and take any descriptor to be left as a fault.";
#endif
    std::vector<Connection> holders;
    for (int client = 0; client < 2; ++client) {
        holders.push_back(Client());
        EXPECT_TRUE(Answers(holders.back()));
    }
    Connection good = Client();
    // Written before the engine has taken the connection in, so the question already lies in the
    // socket when its turn comes. The links are not served again until the three mute clients have
    // queued up behind it.
    good.Write({.kind = LinkPacketKind::FindWindow, .serial = 77, .low = "DdeService"});
    std::vector<Connection> mute;
    for (int client = 0; client < 3; ++client)
        mute.push_back(Client());
    const ScarceDescriptors scarce{kDescriptorsKeptBack};
    EXPECT_TRUE(ServeUntil([&] {
        good.Transfer();
        const auto reply = good.Read([](const LinkPacket&) { return true; });
        return reply && reply->serial == 77;
    }));
}

TEST(Link, DdeDataCrossesByValueOnceAllItsBytesAreThere) {
    // The block's handle travels in the low word of lParam and the item's atom in the high word.
    // Both mean something in this process only, so packing has to carry their contents.
    const Message sent = DdeMessage(WindowHandle{0x00070002}, Msg::DdeData, WindowHandle{5},
                                    MakeDdeBlock({.value = "4242,640,480"}), GlobalAddAtom("Item (/My Scans/a.Pcx)"));
    std::string bytes;
    ASSERT_TRUE(AppendPacket(bytes, PackMessage(sent)));
    // The original block and atom are given up before unpacking, so what is read below must come
    // from the packet's bytes.
    DiscardDdeCargo(sent);

    LinkPacket packet;
    // Tries every cut from 0 bytes to one short of the whole, each on a fresh view.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        std::string_view part{bytes.data(), size};
        ASSERT_EQ(TakePacket(part, packet, PacketSource::Client), PacketState::Incomplete);
    }
    std::string_view whole = bytes;
    ASSERT_EQ(TakePacket(whole, packet, PacketSource::Client), PacketState::Complete);
    const Message got = UnpackMessage(packet, kPeer).value();

    EXPECT_TRUE(whole.empty());
    EXPECT_EQ(got.window, WindowHandle{2});
    // The sender's number 5 is joined to the high word of kPeer, 0x0003FFFF, giving 0x00030005. A
    // reply to that handle finds its way back to the peer. The target loses its high word and
    // becomes local window 2.
    EXPECT_EQ(got.sender, WindowHandle{0x00030005});
    EXPECT_EQ(ReadDdeBlock(LowWord<GlobalHandle>(got.lParam))->value, "4242,640,480");
    EXPECT_EQ(GlobalGetAtomName(HighWord<Atom>(got.lParam)), "Item (/My Scans/a.Pcx)");
    DiscardDdeCargo(got);
}

TEST(Link, RefusesGarbledHeadersAndMessagesThatMayNotCross) {
    std::string sound;
    AppendPacket(sound, {.kind = LinkPacketKind::Post});
    // Offsets 39, 47 and 55 are the last bytes of the three sizes, the highest ones on a
    // little-endian machine, so 0xFF there announces an impossibly long text.
    for (const std::size_t offset : {0 /* magic */, 4 /* kind */, 39, 47, 55 /* the three sizes */}) {
        std::string garbled = sound;
        garbled[offset] = '\xFF';
        std::string_view bytes = garbled;
        LinkPacket packet;
        EXPECT_EQ(TakePacket(bytes, packet, PacketSource::Client), PacketState::Garbled) << offset;
    }
    for (const Msg id : {Msg::Create, Msg::Destroy, Msg::Quit, Msg::LinkLost, Msg::DdeInitiate})
        EXPECT_FALSE(UnpackMessage(PackMessage({WindowHandle{1}, id}), kPeer));
    // The reverse of the initiation above: that may not go to a single window, and data may not go
    // to all.
    EXPECT_FALSE(UnpackMessage(PackMessage({kBroadcast, Msg::DdeData}), kPeer));
}

TEST(WinExec, UsesNoShellAndReportsAMissingProgram) {
    const ScratchDir dir;
    EXPECT_GT(WinExec({"touch", dir.Path("a b;$c")}), kLastExecError);
    // A shell would have split the name at the blank and the semicolon and replaced $c. A single
    // file with exactly this name shows that the argument arrived whole.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a b;$c"});
    EXPECT_EQ(WinExec({dir.Path("missing")}), 2);
}

}  // namespace
}  // namespace qv
