// The DDE server of a real engine, driven from this process.

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>

#include "app/engine_fixture.h"
#include "app/system_menu.h"
#include "platform/link/socket.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/bytes.h"
#include "support/dde_client.h"
#include "support/program.h"

namespace qv {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

// Each test gets an engine in a process of its own, so these tests see it only through replies,
// notices, exit status and the files it leaves.
class Dde : public ProgramTest {
protected:
    void SetUp() override {
        // The picture must exist before the engine starts using the directory. Its width of 200
        // fits in one byte, so tests can read the width of a BMP from byte 18 alone, the lowest
        // byte of that header field.
        dir.Write("A b.bmp", FlatBmp(200, 100));
        StartEngine();
    }

    // The item name can be passed in another case, to show that the engine matches it regardless.
    // The default text is also what a reply is matched against when packets are read by hand.
    std::string Convert(const char* item = "Convert") const {
        return Concat(item, " (", dir.Path("A b.bmp"), ", ", dir.Path("out.bmp"), ")");
    }
    std::string Import() const { return Concat("ImportForFilter (", dir.Path("A b.bmp"), ",bmp,dib)"); }

    // Lowers the running engine's limit on open descriptors.
    bool LimitEngineDescriptors(rlim_t most) const {
        // prlimit replaces the soft and the hard limit together, so the hard one is first filled
        // in from this process. Left at zero it would lie below the soft limit, and the call would
        // fail.
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = most;
        return prlimit(engine->Id(), RLIMIT_NOFILE, &limit, nullptr) == 0;
    }

    static void SetTags(TestClient& client, std::span<const char* const> tags) {
        // Works on a copy, because the replacement edits the text: "BMPW=50" is sent as "SetTag
        // (BMPW, 50)". A tag without '=' would make replace throw. A failed assertion leaves this
        // helper only, and the calling test goes on.
        for (std::string tag : tags)
            ASSERT_EQ(client.Ask("SetTag (" + tag.replace(tag.find('='), 1, ", ") + ')'), "1");
    }
};

TEST_F(Dde, AnswersItemsByTopicAndName) {
    // An empty topic is the DDE wildcard, so every topic that the engine serves answers the one
    // initiate.
    EXPECT_THAT(TestClient{""}.topics, ElementsAre("System", "Execute", "Poke", "Request", "Advise"));
    // Topic, item and expected reply. A number, even a negative one, means that the item was
    // recognised and run or rejected by its arguments; kRefused means that the topic doesn't serve
    // it. So " op en ()" still counts as Open, while ")(" names nothing.
    const std::array<const char*, 3> cases[] = {
        {"System", "Formats", "TEXT"},
        {"system", "SysItems", "Formats\tSysItems\tTopics"},
        {"System", "Topics", "System\tExecute\tPoke\tRequest\tAdvise"},
        {"System", "Convert", TestClient::kRefused},
        {"Execute", "Open", TestClient::kRefused},
        {"Request", " op en ()", "-1"},
        {"Request", "Convert", "-1"},
        {"Request", "Convert (,,,", "-202"},
        {"Request", "ImportForFilter ((()", "-1002"},
        {"Request", "SetTag", "0"},
        {"Request", "Import (wmf,bmp,Pick,/tmp)", "cancel "},
        {"Request", "ImportToClipboard (Pick)", "0"},
        {"Request", "Browser (a.fld)", "-1"},
        {"Request", "SetSourceOptions (a.cgm,2)", "1"},
        {"Request", "SetSourceOptions (a.pcx,2)", "0"},
        {"Request", "SetDestOptions (PCX,TIF,2)", "-1"},
        {"Request", "Minimize", "0"},
        {"Request", "PrintOptions", "0"},
        {"Request", "Print (x)", "-1"},
        {"Request", "RegisterHandler", "0"},
        {"Request", "Export", TestClient::kRefused},
        {"Poke", "Cancel", TestClient::kRefused},
        {"Request", ")(", TestClient::kRefused},
        {"Request", "", TestClient::kRefused},
    };
    // A new client for each row keeps conversations apart.
    for (const auto& [topic, item, reply] : cases)
        EXPECT_EQ(TestClient{topic}.Ask(item), reply) << item;
    EXPECT_EQ(TestClient{"Advise"}.Ask("Completion", Msg::DdeAdvise), TestClient::kAccepted);
    EXPECT_THAT(TestClient{}.Ask("SourceFormatsList"), HasSubstr("ATT,BMP,CAL,CALS,CGM"));
    // The clients above were temporaries, gone at the end of their statements, so no atom or
    // memory block of their conversations may remain.
    EXPECT_EQ(GlobalAtomCount() + GlobalBlockCount(), 0U);

    // Close ends the engine process, so it has to follow all other requests.
    EXPECT_EQ(TestClient{}.Ask("Close"), "0");
    EXPECT_EQ(engine->Wait(), Outcome{});
}

TEST_F(Dde, TagsOutliveTheConversationButNotTheNextConversion) {
    {
        TestClient earlier;
        SetTags(earlier, {{"bmpunitS=pix", "BMPW=50"}});
    }
    // With the first client destroyed and the links closed, the tags can reach the next conversion
    // only if the engine itself kept them.
    CloseLinks();
    TestClient client;
    EXPECT_EQ(client.Ask(Convert("convert")), "0");
    // The width is 50 from BMPW instead of the picture's 200, which also shows that "bmpunitS" and
    // "pix" were understood in any case.
    EXPECT_EQ(dir.Read("out.bmp").at(18), 50);

    // Convert without arguments takes them from this profile entry. The '*' stands for the
    // source's base name, giving "A b.Bmp", which differs from the source in case and so doesn't
    // overwrite it. A width of 200 then shows that BMPW=50 was used up by the first conversion.
    WriteProfileString("QVImport", "Convert", dir.Path("A b.bmp") + ',' + dir.Path("*.Bmp"));
    EXPECT_EQ(client.Ask("Convert"), "0");
    EXPECT_EQ(dir.Read("A b.Bmp").at(18), 200);
}

TEST_F(Dde, ImportForFilterAnswersTheSizeToPlace) {
    // Sizes follow from the 200 by 100 source. A box of 100 by 10 pixels keeps the proportions, so
    // the tighter side decides: 10/100 is a tenth, hence 20 by 10. Multipliers act on each side
    // alone when both are given: 2 and 0.5 make 400 by 50. Turning by 90 degrees swaps the sides.
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{}, ",200,100"},
        {{"DIBW=1"}, ",96,48"},
        {{"DIBUNITS=PIX", "DIBW=100", "DIBH=10"}, ",20,10"},
        {{"DIBUNITS=MULT", "DIBW=2"}, ",400,200"},
        {{"DIBUNITS=MULT", "DIBW=2", "DIBH=0.5"}, ",400,50"},
        {{"BMPROT=90"}, ",100,200"},
    };
    // One client serves all rows, which works because each import uses up the tags set before it.
    // A leftover DIBW=2 would spoil the last row.
    TestClient client;
    for (const auto& [tags, size] : cases) {
        SetTags(client, tags);
        const std::string reply = client.Ask(Import());
        EXPECT_THAT(reply, EndsWith(size));
        // The reply starts with the handle of a metafile, which passes to the client. It's claimed
        // from the server and deleted here, or it would be left behind after each row.
        EXPECT_TRUE(DeleteMetaFile(ClaimMetafile(static_cast<MetafileHandle>(LeadingInteger(reply)), client.server)));
    }
}

TEST_F(Dde, MemorizeKeepsTheClientsTagsButNotTheForcedOnes) {
    TestClient client;
    SetTags(client, {{"MEMORIZE=ON", "MINE=1"}});
    client.Ask(Import());
    // A second target format, so that the tags forced for DIB and those forced for WMF are both
    // put to the test.
    client.Ask(Concat("ImportForFilter (", dir.Path("A b.bmp"), ",BMP,WMF)"));
    Run("UNLOAD");
    EXPECT_THAT(home.ReadText("qvimport.set"),
                testing::AllOf(HasSubstr("MINE=1"), Not(HasSubstr("DIBMAXDEP")), Not(HasSubstr("WMFFLAV"))));
}

TEST_F(Dde, ClientSeesProgressAndCancelsWhileOthersAreTurnedAway) {
    TestClient client;
    TestClient other;
    const WindowHandle frame = FindWindow(kFrameClass, kFrameTitle);
    std::optional<Program> waitingLine;
    // Runs inside the client's Ask, while the conversion is under way. Only the first progress
    // notice acts; with waitingLine set, later ones return early, and so the repeated conversion
    // at the end isn't cancelled too.
    client.onNotice = [&](const Message& notice) {
        if (notice.id != kUmProgress || waitingLine)
            return;
        EXPECT_LE(notice.wParam, 100U);
        waitingLine.emplace(dir.Path(), "'A b.bmp' later.bmp");
        EXPECT_EQ(other.Ask("SetTag (A,B)"), TestClient::kRefused);
        // Cancelling comes last, since the second start and the other client must both meet a busy
        // engine.
        PostMessage({frame, Msg::Command, kCancelCommand});
    };
    // Registering has to precede the conversion, as the progress notices go to the registered
    // client.
    ASSERT_EQ(client.Register(), "1");
    SetTags(client, kSlowTags);

    EXPECT_EQ(client.Ask(Convert()), "-1011");
    ASSERT_TRUE(waitingLine);
    EXPECT_EQ(waitingLine->Wait(), (Outcome{0, "The engine is busy; the command line waits until it is free.\n"}));
    // The cancelled conversion leaves no out.bmp, and the waiting line has run after it.
    EXPECT_THAT(dir.Names(), ElementsAre("A b.bmp", "later.bmp"));
    EXPECT_EQ(client.Ask(Convert()), "0");
}

TEST_F(Dde, ProtectionFaultTellsTheClientSavesTheSettingsAndLeavesNoTemporaryFile) {
    TestClient client;
    WParam fault = 0;
    // Any notice other than the fault itself raises the signal, so it strikes in the middle of the
    // conversion. `fault` stays 0 unless the engine manages to report before it ends.
    client.onNotice = [&](const Message& notice) {
        if (notice.id == kUmEngineFault)
            fault = notice.wParam;
        else
            engine->Signal(SIGSEGV);
    };
    client.Register();
    SetTags(client, kSlowTags);
    EXPECT_EQ(client.Ask(Convert()), TestClient::kEnded);
    EXPECT_EQ(fault, 13U);
    EXPECT_EQ(engine->Wait().status, 1);
    EXPECT_THAT(home.ReadText("qvimport.set"), HasSubstr("SKIPVERIFY=ON"));
    // Neither a partial out.bmp nor a temporary file may survive the fault.
    EXPECT_THAT(dir.Names(), ElementsAre("A b.bmp"));
    EXPECT_THAT(temp.Names(), testing::IsEmpty());
}

TEST_F(Dde, GarbledPeersAreDroppedAndAnIdleEngineSleeps) {
    std::string forbidden;
    AppendPacket(forbidden,
                 {.kind = LinkPacketKind::Send, .window = 0xFFFF, .id = static_cast<std::uint16_t>(Msg::Destroy)});
    // One peer sends bytes that form no packet, the other a well-formed packet with a message that
    // a peer may not send. Both must lose their link.
    for (const std::string& bytes : {std::string{AsText(NoiseBytes(500))}, forbidden}) {
        Connection peer = Connection::ToEngine().value();
        send(peer.Watched().descriptor, bytes.data(), bytes.size(), 0);
        // Transfer has to run before each check, because the end of the link is noticed only by
        // moving data.
        EXPECT_TRUE(Eventually([&] { return peer.Transfer(), peer.IsOver(); }));
    }
    const Connection silent = Connection::ToEngine().value();
    // Only the first ten bytes go out, and the link stays open until the test ends. The engine
    // must neither wait for the rest before serving others nor spin on it.
    send(silent.Watched().descriptor, forbidden.data(), 10, 0);
    EXPECT_EQ(TestClient{}.Ask(Convert()), "0");

    // The first field of schedstat is the time spent on a processor, in nanoseconds. Text is
    // enough, as it's only compared for equality.
    const auto processorTime = [this] {
        std::string nanoseconds;
        std::ifstream{Concat("/proc/", std::to_string(engine->Id()), "/schedstat")} >> nanoseconds;
        return nanoseconds;
    };
    // An engine that polls would gain processor time in every 100 ms window. Retrying allows for
    // work still being finished after the conversion.
    EXPECT_TRUE(Eventually([&] {
        const std::string before = processorTime();
        usleep(100'000);
        return processorTime() == before;
    }));
}

// A client of a link of its own, which opens a conversation and holds it. The conversation's window, when the engine
// accepts it, goes to `conversation`.
Connection Holder(std::uint16_t* conversation = nullptr) {
    Connection holder = Connection::ToEngine().value();
    holder.Write({.kind = LinkPacketKind::Send,
                  .window = static_cast<std::uint16_t>(kBroadcast),
                  .sender = 7,
                  .id = static_cast<std::uint16_t>(Msg::DdeInitiate),
                  .serial = 1,
                  .low = "QVImport",
                  .high = "Request"});
    // Opening takes an exchange in both directions: the engine sends its acknowledgement, whose
    // sender is the conversation's window, and gets a reply with the same serial; the reply to the
    // initiate itself then ends the loop.
    EXPECT_TRUE(Eventually([&] {
        holder.Transfer();
        while (const auto packet = holder.Read([](const LinkPacket&) { return true; })) {
            if (packet->kind == LinkPacketKind::Send && conversation)
                *conversation = packet->sender;
            if (packet->kind == LinkPacketKind::Send)
                holder.Write({.kind = LinkPacketKind::Reply, .serial = packet->serial});
            else if (packet->kind == LinkPacketKind::Reply)
                return true;
        }
        return false;
    }));
    return holder;
}

// The engine keeps back the descriptors that a job needs, and lets the holder idle longest go to make room for a
// newcomer; that one is told first that its conversation ends.
TEST_F(Dde, AJobConvertsThoughHoldersTakeEveryDescriptorThatLinksMay) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizers check memory through a pipe, and take any descriptor to be left as a fault.";
#endif
    ASSERT_TRUE(LimitEngineDescriptors(64));
    std::vector<Connection> holders;
    // Sixty links under a limit of 64 can't all stay, since the engine needs descriptors for
    // itself and for the job too.
    for (int holder = 0; holder < 60; ++holder)
        holders.push_back(Holder());

    EXPECT_EQ(TestClient{}.Ask(Convert()), "0");
    EXPECT_THAT(dir.Names(), ElementsAre("A b.bmp", "out.bmp"));
    int letGo = 0;
    for (Connection& holder : holders) {
        bool terminated = false;
        // Several rounds, as the last packet and the end of the link may not arrive in one
        // transfer.
        for (int helping = 0; helping < 3; ++helping) {
            holder.Transfer();
            while (const auto packet = holder.Read([](const LinkPacket&) { return true; }))
                terminated = terminated || packet->id == static_cast<std::uint16_t>(Msg::DdeTerminate);
        }
        letGo += holder.IsOver();
        // Holds both ways: a holder whose link is over was told so, and one still linked wasn't.
        EXPECT_EQ(terminated, holder.IsOver());
    }
    EXPECT_GT(letGo, 0);
}

// A second start whose line runs, one whose line waits and a DDE client whose conversion is queued or runs are owed
// its outcome: however long they have been idle, holders are let go or turned away in their place.
TEST_F(Dde, ClientsAreNotLetGoWhileTheJobsTheyHandedOverRunOrWait) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "The sanitizers check memory through a pipe, and take any descriptor to be left as a fault.";
#endif
    ASSERT_TRUE(LimitEngineDescriptors(64));
    std::vector<Connection> holders;
    // Adds 100 holders, more than the limit allows, and counts the ended ones among all holders so
    // far. The count is cumulative, so a later call must exceed an earlier one to show that more
    // were let go.
    const auto holdersLetGo = [&] {
        for (int holder = 0; holder < 100; ++holder)
            holders.push_back(Holder());
        return std::ranges::count_if(holders, [](Connection& holder) { return holder.Transfer(), holder.IsOver(); });
    };
    std::string slowLine = "'A b.bmp' slow.bmp";
    for (const char* tag : kSlowTags)
        slowLine += Concat(" +", tag);
    Program running{dir.Path(), slowLine};
    // The slow line must already be writing its output before the next line starts, or that one
    // might not find the engine busy.
    ASSERT_TRUE(Eventually([&] { return WritesInto(*engine, dir.Path()); }));
    Program waiting{dir.Path(), "'A b.bmp' next.bmp"};
    const auto letGoWhileLinesRan = holdersLetGo();
    EXPECT_GT(letGoWhileLinesRan, 0);
    EXPECT_EQ(running.Wait(), (Outcome{0, ""}));
    EXPECT_EQ(waiting.Wait(), (Outcome{0, "The engine is busy; the command line waits until it is free.\n"}));
    EXPECT_THAT(dir.Names(), ElementsAre("A b.bmp", "next.bmp", "slow.bmp"));

    std::uint16_t conversation = 0;
    // A raw link instead of a TestClient, because its requests must be posted without waiting for
    // answers while more holders crowd in.
    Connection client = Holder(&conversation);
    const auto request = [&](const std::string& item) {
        // The sender has to be the window number that Holder gave when it opened the conversation.
        client.Write({.kind = LinkPacketKind::Post,
                      .window = conversation,
                      .sender = 7,
                      .id = static_cast<std::uint16_t>(Msg::DdeRequest),
                      .lParam = kTextFormat,
                      .high = item});
    };
    for (std::string tag : kSlowTags)
        request("SetTag (" + tag.replace(tag.find('='), 1, ", ") + ')');
    request(Convert());
    EXPECT_GT(holdersLetGo(), letGoWhileLinesRan);
    std::string answer;
    EXPECT_TRUE(Eventually([&] {
        client.Transfer();
        while (const auto packet = client.Read([](const LinkPacket&) { return true; })) {
            // Answers to the SetTag requests are skipped by their item. The data has a 4-byte
            // header before text that ends in a zero: for "0" the zero is found at 5, leaving a
            // length of 1.
            if (packet->high == Convert())
                answer = packet->low.substr(4, packet->low.find('\0', 4) - 4);
        }
        // Stopping when the link is over lets a dropped client fail on the empty answer below
        // instead of waiting out the time limit.
        return !answer.empty() || client.IsOver();
    }));
    EXPECT_EQ(answer, "0");
    EXPECT_THAT(dir.Names(), Contains("out.bmp"));
}

using DdeItems = EngineTest;

// What the Open dialog of an Import sets stays, unless it lands in a scope that the client opened.
TEST_F(DdeItems, ConversionsEndOnlyTheScopeThatTheClientOpened) {
    const std::string source = dir.Write("a.bmp", FlatBmp(4, 2));
    std::string chosenTag = "FIRST";
    // Stands in for the user: it sets a tag and picks the source as the dialog would. chosenTag is
    // captured by reference, so the second import sets SECOND.
    app.connections.showOpenDialog = [&] {
        TagSet(app.tags, chosenTag, "1");
        app.job.source.path = source;
        return FileDialogResult::Chosen;
    };
    const std::string import = Concat("Import (wmf,qdm,Pick,", dir.Path(), ")");
    EXPECT_EQ(Request(import), dir.Path("a.QDM "));
    EXPECT_EQ(Request(Concat("Convert (", source, ",", dir.Path("b.bmp"), ")")), "0");
    // No client scope was open, so FIRST landed in the engine's own tags and outlives both
    // conversions.
    EXPECT_EQ(TagGet(app.tags, "FIRST"), "1");

    chosenTag = "SECOND";
    // SetTag opens the client's scope. The dialog's SECOND now lands there and goes with MINE when
    // the import ends.
    EXPECT_EQ(Request("SetTag (MINE,1)"), "1");
    EXPECT_EQ(Request(import), dir.Path("a.QDM "));
    EXPECT_FALSE(TagGet(app.tags, "SECOND"));
    EXPECT_FALSE(TagGet(app.tags, "MINE"));
    EXPECT_FALSE(app.tags.child);
}

TEST_F(DdeItems, AReplacedDestinationKeepsItsPermissions) {
    const std::string source = dir.Write("a.bmp", FlatBmp(4, 2));
    const std::string dest = dir.Write("b.bmp", "old");
    chmod(dest.c_str(), 0640);
    EXPECT_EQ(Request(Concat("Convert (", source, ",", dest, ")")), "0");
    struct stat facts {};
    stat(dest.c_str(), &facts);
    // The mask drops the file type bits, leaving the permissions and the special bits.
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    // Without this, a destination that was never written would pass the permission check.
    EXPECT_NE(dir.ReadText("b.bmp"), "old");
}

TEST_F(DdeItems, AValueOutOfBoundsNamesItsTag) {
    const std::string source = dir.Write("a.bmp", FlatBmp(4, 2));
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"BMPUNITS,PIX", "BMPW,70000"}, "BMPW=70000"},
        {{"BMPUNITS, foo", "BMPW,100"}, "BMPUNITS=FOO"},
        {{"BMPDEP,abc"}, "BMPDEP=ABC"},
    };
    for (const auto& [tags, named] : cases) {
        // SetTag accepts any value; bounds are checked only when the conversion uses it. The
        // message shows the value in capitals, so " foo" is named as FOO.
        for (const char* tag : tags)
            EXPECT_EQ(Request(Concat("SetTag (", tag, ")")), "1");
        EXPECT_EQ(Request(Concat("Convert (", source, ",", dir.Path("b.bmp"), ")")), "-1104");
        EXPECT_EQ(app.job.statusText, Concat("Error -1104:  Value out of bounds. (", named, ")"));
    }
    EXPECT_FALSE(FileExists(dir.Path("b.bmp")));
}

// A request scope stands beside the active view's scope, which it gives back when it ends.
TEST_F(DdeItems, MemorizeKeepsTheClientsTagsWhileAViewIsActive) {
    const std::string source = dir.Write("a.bmp", FlatBmp(4, 2));
    TagList viewTags;
    TagSet(viewTags, "VIEWN", "1");
    // The list is attached by address, standing in for an active view.
    TagListAttachChild(app.tags, &viewTags);
    EXPECT_EQ(Request("SetTag (MEMORIZE,ON)"), "1");
    EXPECT_EQ(Request("SetTag (MINE,1)"), "1");
    // While the request's scope is open, the view's tags are out of reach.
    EXPECT_FALSE(TagGet(app.tags, "VIEWN"));
    EXPECT_EQ(Request(Concat("CorelImport (", source, ",", dir.Path("b.cmf"), ")")), "0");
    EXPECT_EQ(app.tags.child, &viewTags);
    // Detached before viewTags goes out of scope, as `app` would otherwise keep a pointer to it.
    // The lookup that follows then finds MINE in the engine's own tags, where MEMORIZE put it.
    TagListAttachChild(app.tags, nullptr);
    EXPECT_EQ(TagGet(app.tags, "MINE"), "1");
    EXPECT_EQ(viewTags.entries.size(), 1U);
}

// Without arguments only the mode, which is then 0, decides: the general dialog of a raster is shown.
TEST_F(DdeItems, DestinationOptionsWithoutArgumentsAreShown) {
    std::vector<DialogId> shown;
    // Records which dialog was asked for and answers as if the user had confirmed it.
    app.connections.doDialog = [&](DialogId dialog) { return shown.push_back(dialog), true; };
    EXPECT_EQ(Request("SetDestOptions"), "1");
    EXPECT_THAT(shown, ElementsAre(DialogId::RasterOptions));
}

TEST_F(DdeItems, SourceOptionsAndTheBrowserAnswerWhatTheUserChose) {
    bool paletteChosen = false;
    app.connections.showCutPaletteDialog = [&] { return paletteChosen; };
    std::optional<std::string> picked;
    app.connections.chooseFromFolder = [&](const std::string&) { return picked; };
    // With mode 2 the reply follows the palette dialog: "0" when it's declined, "1" when a palette
    // is chosen.
    EXPECT_EQ(Request("SetSourceOptions (a.cut,2)"), "0");
    paletteChosen = true;
    EXPECT_EQ(Request("SetSourceOptions (a.cut,2)"), "1");
    EXPECT_EQ(Request("SetSourceOptions (a.cut,1)"), "1");
    // paletteChosen stays true, so the change from "1" to "0" in mode 1 comes from this menu
    // command alone.
    Choose(kScToggleOptions);
    EXPECT_EQ(Request("SetSourceOptions (a.cut,1)"), "0");

    EXPECT_EQ(Request("Browser (a.fld)"), "-1");
    picked = dir.Path("My pictures/b.pcx");
    EXPECT_EQ(Request("Browser (a.fld)"), *picked);
    // The extension of the picked file also becomes the key of the job's source.
    EXPECT_EQ(app.job.source.key, "PCX");
    // Without a folder the answer is "-1", although `picked` still holds a path.
    EXPECT_EQ(Request("Browser"), "-1");
}

}  // namespace
}  // namespace qv
