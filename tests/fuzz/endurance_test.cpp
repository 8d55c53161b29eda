// A resident engine that has served for a long time holds no more than a young one.

#include <climits>
#include <fstream>

#include "platform/file.h"
#include "platform/text.h"
#include "support/dde_client.h"
#include "support/metafile.h"
#include "support/program.h"

namespace qv {
namespace {

class Endurance : public ProgramTest {
protected:
    static constexpr int kRequestsPerRound = 10;

    void SetUp() override {
        const ByteVector picture = FlatBmp(40, 30);
        dir.Write("good.bmp", picture);
        dir.Write("cut.bmp", Bytes{picture}.first(picture.size() / 2));
        dir.Write("noise.tif", NoiseBytes(300));
        dir.Write("good.wmf", Metafile{{0, 0, 40, 30}, 300}(WmfFunction::TextOut, 2, 'h' | 'i' << 8, 9, 9).Data());
        // AddressSanitizer would hold freed memory back.
        setenv("ASAN_OPTIONS", "quarantine_size_mb=0:thread_local_quarantine_size_kb=0", 1);
        StartEngine();
    }

    std::string Item(const char* name, const char* source, const std::string& rest) const {
        return Concat(name, " (", dir.Path(source), ',', rest, ')');
    }

    // Each round has a connection and a conversation of its own.
    void ServeRound() const {
        TestClient client;
        EXPECT_EQ(client.Register(), "1");
        EXPECT_EQ(client.Ask("SetTag (BMPROT, 30)"), "1");
        EXPECT_EQ(client.Ask(Item("Convert", "good.bmp", dir.Path("out.bmp"))), "0");
        EXPECT_EQ(client.Ask(Item("Convert", "cut.bmp", dir.Path("out.bmp"))), "-1010");
        EXPECT_EQ(client.Ask(Item("Convert", "good.wmf", dir.Path("out.bmp"))), "0");
        EXPECT_EQ(client.Ask(Item("Convert", "missing.pcx", dir.Path("out.bmp"))), "-202");
        EXPECT_EQ(client.Ask(Item("CorelImport", "good.wmf", dir.Path("out.cmf"))), "0");
        EXPECT_EQ(client.Ask(Item("ImportForFilter", "noise.tif", "tif,dib")), "-1003");
        EXPECT_THAT(client.Ask(Item("ImportForFilter", "good.bmp", "bmp,dib")), testing::EndsWith(",40,30"));
        EXPECT_EQ(client.Ask("No such item"), TestClient::kRefused);
    }

    void Serve(int requests) const {
        for (int served = 0; served < requests && !HasFailure(); served += kRequestsPerRound) {
            CloseLinks();
            ServeRound();
        }
    }

    std::string ProcessFile(const char* name) const {
        return Concat("/proc/", std::to_string(engine->Id()), '/', name);
    }
    std::size_t Descriptors() const { return FindFiles(ProcessFile("fd"), "*").size(); }

    long PrivateKilobytes() const {
        std::ifstream status{ProcessFile("status")};
        std::string word;
        while (status >> word && word != "RssAnon:") {
        }
        long kilobytes = 0;
        EXPECT_TRUE(status >> kilobytes);
        return kilobytes;
    }
};

// Atoms, blocks, metafiles and windows all live on the heap, where the allowance is less than one for each round.
// The allocator keeps up to two larger blocks for itself, each once, at moments that vary; a leak grows in each part.
TEST_F(Endurance, TwoThousandRequestsLeaveNoMemoryOrDescriptorBehind) {
    constexpr long kAllowedKilobytes = 8;
    constexpr int kParts = 3;
    Serve(500);
    const std::size_t descriptors = Descriptors();
    long leastGrowth = LONG_MAX;
    for (int part = 0; part < kParts; ++part) {
        const long kilobytes = PrivateKilobytes();
        Serve(2000 / kParts);
        leastGrowth = std::min(leastGrowth, PrivateKilobytes() - kilobytes);
    }
    EXPECT_TRUE(Eventually([&] { return Descriptors() <= descriptors; }));
    EXPECT_LE(leastGrowth, kAllowedKilobytes);
    EXPECT_THAT(temp.Names(), testing::IsEmpty());
    EXPECT_EQ(TestClient{}.Ask("Close"), "0");
    EXPECT_EQ(engine->Wait().status, 0);
}

}  // namespace
}  // namespace qv
