// The life of a Document, its pages, and what a conversion leaves on the disk.

#include <filesystem>

#include "base/memory_stream.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/files.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;
using Rows = std::vector<std::string>;

// Opens small QDM files built in memory, converts them, and judges the outcome by statuses, file
// names and decoded pixels. The Documents fixture writes the source to a scratch folder and keeps
// one document, which its tests convert with whatever tags are set at that moment. Failed opens
// and finished conversions are also collected in results, in the order they ran. A progress
// callback that returns true cancels the job, so GoOn lets it run to its end.
bool GoOn(JobStatus&) {
    return false;
}

// The second page is larger, and has red where the first has white.
QdmFile TwoPages() {
    QdmFile file = QdmFile::Raster(2, 2).AddRows({".#"}).AddRows({"B."}, 1);
    // All 256 entries are red, so the dots that are white on the first page come out as R on this
    // one.
    file.Add(op::Page{PageGeometry{3, 3}}).Add(op::Palette{Palette(256, {255, 0, 0})});
    return file.AddRows({"...", "...", "..."});
}

const Rows kFirstPage{".#", "B."};
const Rows kSecondPage{"RRR", "RRR", "RRR"};

class Documents : public testing::Test, protected TestDocuments {
protected:
    Status Open(const QdmFile& file, CancelCallback progress = GoOn, DocumentUse use = DocumentUse::Repeated) {
        return DocOpen(list, document_, {dir_.Write("in.qdm", file.Data())}, "qdm", std::move(progress), use);
    }

    Status ConvertTo(std::string_view name, std::string_view key = "BMP") {
        return DocConvert(list, document_, tags, {dir_.Path(name)}, key);
    }

    Rows RowsOf(std::string_view name) const { return DecodeBmp(dir_.Read(name)).Rows(); }

    // Members are destroyed in reverse order, so the document goes before the folder that holds
    // its files.
    ScratchDir dir_;
    DocumentPtr document_;
};

TEST_F(Documents, FailedOpensAreReportedAndLeaveNothingToConvert) {
    EXPECT_EQ(DocOpen(list, document_, {dir_.Write("empty", "")}, "BMP", GoOn), Status::UnexpectedEnd);
    EXPECT_EQ(DocOpen(list, document_, {dir_.Path("missing")}, "BMP", GoOn), Status::FileNotFound);
    EXPECT_EQ(DocOpen(list, document_, {dir_.Path("empty")}, "XYZ", GoOn), Status::UnsupportedSource);
    // With no open document there is nothing to do, which is no error: no file appears and results
    // gains no entry.
    EXPECT_OK(ConvertTo("out.bmp"));
    EXPECT_EQ(results, (std::vector{Status::UnexpectedEnd, Status::FileNotFound, Status::UnsupportedSource}));
    EXPECT_EQ(dir_.Names(), Names{"empty"});

    list.resources.reset();
    EXPECT_EQ(Open(TwoPages()), Status::NoResourceFile);
}

TEST_F(Documents, EachPageGetsAFileOfItsOwnSizeAndPalette) {
    // The other tests take Open's default, Repeated. With Once, both pages must come out as well.
    ASSERT_OK(Open(TwoPages(), GoOn, DocumentUse::Once));
    ASSERT_OK(ConvertTo("out.bmp"));
    EXPECT_EQ(dir_.Names(), (Names{"in.qdm", "out.bmp", "out2.bmp"}));
    EXPECT_EQ(RowsOf("out.bmp"), kFirstPage);
    EXPECT_EQ(RowsOf("out2.bmp"), kSecondPage);
}

TEST_F(Documents, EveryPageIsTurnedEqualisedReducedOrTraced) {
    // 90 turns to the left, so the # at the top right moves to the top left. BMPW and BMPH are
    // measured before the turn: 2 by 4 at -90 gives rows of 4 pixels, two of them. The drawing has
    // no rows to compare, only its file names.
    const std::tuple<const char*, const char*, Rows, Rows> cases[] = {
        {"BMPROT=90", "out.bmp", {"#.", ".B"}, kSecondPage},
        {"BMPROT=-90 BMPUNITS=PIX BMPW=2 BMPH=4", "out.bmp", {"BB..", "..##"}, {"RRRR", "RRRR"}},
        {"QDMBMPHIST=ON", "out.bmp", kFirstPage, kSecondPage},
        {"BMPDEP=4 QDMBMPOPAL=ON", "out.bmp", kFirstPage, kSecondPage},
        {"", "out.cgm", {}, {}},
    };
    ASSERT_OK(Open(TwoPages()));
    for (const auto& [settings, name, first, later] : cases) {
        // The tags last from case to case, so the old settings go first. The prefix BMP does not
        // cover keys that begin with QDMBMP, hence the second call.
        TagDeleteMatching(tags, "BMP");
        TagDeleteMatching(tags, "QDMBMP");
        SetTags(tags, settings);
        const std::filesystem::path path{name};
        const std::string second = path.stem().string() + "2" + path.extension().string();
        ASSERT_OK(ConvertTo(name, path.extension() == ".bmp" ? "BMP" : "CGM")) << settings;
        EXPECT_EQ(dir_.Names(), (Names{"in.qdm", name, second})) << settings;
        if (!first.empty()) {
            EXPECT_EQ(RowsOf(name), first) << settings;
            EXPECT_EQ(RowsOf(second), later) << settings;
        }
        // The last case writes other names, and files left from the one before would spoil its
        // list.
        std::filesystem::remove(dir_.Path(name));
        std::filesystem::remove(dir_.Path(second));
    }
}

TEST_F(Documents, OnlyTheFirstPageGoesToMemoryOrWithThePagesTag) {
    EXPECT_EQ(Convert("QDM", TwoPages().Data()).picture.Rows(), kFirstPage);
    SetTags(tags, "QDMBMPPAGES=1");
    ASSERT_OK(Open(TwoPages()));
    ASSERT_OK(ConvertTo("out.bmp"));
    EXPECT_EQ(dir_.Names(), (Names{"in.qdm", "out.bmp"}));
}

TEST_F(Documents, AConversionIntoACallersMemoryLeavesNoFileBehind) {
    ASSERT_OK(Open(TwoPages()));
    // The path is given beside the memory, yet neither page may reach it. The second round shows
    // that the document can be converted again afterwards.
    for (int round = 0; round < 2; ++round) {
        MemoryStream memory;
        ASSERT_OK(DocConvert(list, document_, tags, {dir_.Path("out.bmp"), &memory}, "BMP"));
        EXPECT_EQ(DecodeBmp(memory.Contents()).Rows(), kFirstPage) << round;
        EXPECT_EQ(dir_.Names(), Names{"in.qdm"}) << round;
    }
}

TEST_F(Documents, ADamagedLaterPageFailsOnlyTheConversionsThatReachIt) {
    QdmFile file = TwoPages();
    // The last row of the second page is now a byte short. Opening still succeeds, since the
    // damage only counts when that page is converted.
    file.ops.back().data.pop_back();
    EXPECT_EQ(Convert("QDM", file.Data()).picture.Rows(), kFirstPage);
    ASSERT_OK(Open(file));
    EXPECT_EQ(ConvertTo("out.bmp"), Status::Corrupt);
    // The first page was sound, but its file must not remain when a later page fails.
    EXPECT_EQ(dir_.Names(), Names{"in.qdm"});
    SetTags(tags, "QDMBMPPAGES=1");
    EXPECT_OK(ConvertTo("out.bmp"));
}

TEST_F(Documents, ThePagesOfADrawingAreRasterisedIntoNumberedFiles) {
    QdmFile file = QdmFile::Drawing(10, 10);
    // The sheet reaches 5 units past each edge of the 10 by 10 page, so its colour fills the page.
    // At a width of 20 pixels, the point 10, 10 checked below is the middle.
    const op::Polygon sheet{{-5, -5, 15, 15}, {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}};
    file.Add(op::FillColor{{255, 0, 0}}).Add(sheet).Add(op::Page{}).Add(op::FillColor{{0, 0, 255}}).Add(sheet);
    SetTags(tags, "BMPUNITS=PIX BMPW=20");
    ASSERT_OK(Open(file));
    ASSERT_OK(ConvertTo("out.001"));
    EXPECT_EQ(DecodeBmp(dir_.Read("out.001")).At(10, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(DecodeBmp(dir_.Read("out.002")).At(10, 10), (Rgb{0, 0, 255}));
}

TEST_F(Documents, AFormatWithPagesTakesThemAllInOneFile) {
    ASSERT_OK(Open(TwoPages()));
    ASSERT_OK(ConvertTo("both.qdm", "QDM"));
    ASSERT_OK(ConvertFileTo(dir_.Path("both.qdm"), dir_.Path("out.bmp")));
    EXPECT_EQ(dir_.Names(), (Names{"both.qdm", "in.qdm", "out.bmp", "out2.bmp"}));
    EXPECT_EQ(RowsOf("out2.bmp"), kSecondPage);
}

TEST_F(Documents, LaterConversionsAndClonesNeedNoSourceFile) {
    ASSERT_OK(Open(TwoPages()));
    ASSERT_OK(ConvertTo("a.bmp"));
    // The source is emptied, so b.bmp can only come from what the document kept of it.
    dir_.Write("in.qdm", "");
    ASSERT_OK(ConvertTo("b.bmp"));

    // This second pointer holds the first document while document_ takes the clone. Closing the
    // original must not take away the pages that the clone needs.
    const DocumentPtr original = document_;
    ASSERT_OK(DocClone(document_, *original));
    DocClose(list, original);
    ASSERT_OK(ConvertTo("c.bmp"));
    for (const std::string name : {"b", "c"}) {
        EXPECT_EQ(RowsOf(name + ".bmp"), kFirstPage);
        EXPECT_EQ(RowsOf(name + "2.bmp"), kSecondPage);
    }
}

TEST_F(Documents, TurningADrawingDoesNotChangeItForTheNextConversion) {
    ASSERT_OK(Open(QdmFile::Drawing(200, 100).Add(op::MoveTo{{0, 0}}).Add(op::LineTo{{200, 100}})));
    ASSERT_OK(ConvertTo("before", "QDM"));
    SetTags(tags, "QDMROT=90");
    ASSERT_OK(ConvertTo("turned", "QDM"));
    // An empty value deletes the tag, so this conversion has the settings of the first. A turn
    // made on the stored drawing itself would show as a difference.
    TagSet(tags, "QDMROT", "");
    ASSERT_OK(ConvertTo("after", "QDM"));
    EXPECT_NE(dir_.Read("turned"), dir_.Read("before"));
    EXPECT_EQ(dir_.Read("after"), dir_.Read("before"));
}

TEST_F(Documents, ACancelAtAnyMomentLeavesTheOldFilesAndAUsableDocument) {
    for (int moment = 0;; ++moment) {
        int callsLeft = -1;
        dir_.Write("out.bmp", "old");
        dir_.Write("out2.bmp", "old");
        // Opening starts from -1, which only counts further down, so it is not cancelled. With
        // moment 2, the first two calls of the conversion see 2 and 1, and the third sees 0 and
        // cancels, leaving -1 so that the retry runs through.
        ASSERT_OK(Open(TwoPages(), [&](JobStatus&) { return callsLeft-- == 0; }));
        callsLeft = moment;
        const Status status = ConvertTo("out.bmp");
        // The conversion ended before its count ran out, so every moment has been tried and the
        // loop can stop.
        if (callsLeft >= 0) {
            EXPECT_OK(status);
            break;
        }
        EXPECT_EQ(status, Status::UserAbort);
        EXPECT_EQ(dir_.Names(), (Names{"in.qdm", "out.bmp", "out2.bmp"}));
        EXPECT_EQ(dir_.ReadText("out.bmp") + dir_.ReadText("out2.bmp"), "oldold") << moment;
        ASSERT_OK(ConvertTo("out.bmp"));
        EXPECT_EQ(RowsOf("out.bmp"), kFirstPage);
        EXPECT_EQ(RowsOf("out2.bmp"), kSecondPage);
    }
}

TEST_F(Documents, AFullDiskIsAFailureThatKeepsTheOldFile) {
    // The wildcards stand for the format keys, so one text sets all three destinations. At 200 by
    // 200 a bitmap needs at least 5600 bytes even at one bit a pixel, as each row is padded to 28,
    // and so breaks the limit of 3000.
    SetTags(tags, "???UNITS=PIX ???W=200 ???H=200 ??????SMOOTH=ON");
    ASSERT_OK(Open(TwoPages()));
    dir_.Write("out", "old");
    const FileSizeLimit limit{3000};
    for (const char* key : {"BMP", "DIB", "QDM"}) {
        EXPECT_NE(ConvertTo("out", key), Status::Ok) << key;
        EXPECT_EQ(dir_.Names(), (Names{"in.qdm", "out"}));
        EXPECT_EQ(dir_.ReadText("out"), "old");
    }
}

TEST_F(Documents, RequestsInsideAConversionRunAfterItInOrder) {
    DocumentPtr second;
    const auto requestMore = [&](JobStatus&) {
        // The callback runs many times but must queue its requests once. Each returns Ok at once,
        // even for the unknown key XYZ, whose failure only appears in results.
        if (!second) {
            EXPECT_OK(DocOpen(list, second, {dir_.Path("in.qdm")}, "QDM", GoOn));
            EXPECT_OK(DocConvert(list, second, tags, {dir_.Path("x")}, "XYZ"));
            EXPECT_OK(DocConvert(list, second, tags, {dir_.Path("second.bmp")}, "BMP"));
            DocClose(list, second);
            // This closes the very document being converted, so it has to wait until that
            // conversion is done.
            DocClose(list, document_);
        }
        // The open is still waiting, since the first conversion has not returned.
        EXPECT_FALSE(second->IsOpen());
        return false;
    };
    ASSERT_OK(Open(TwoPages(), requestMore));
    EXPECT_OK(ConvertTo("first.bmp"));
    EXPECT_EQ(results, (std::vector{Status::Ok, Status::UnsupportedDestination, Status::Ok}));
    EXPECT_EQ(RowsOf("second.bmp"), kFirstPage);
    EXPECT_FALSE(document_->IsOpen() || second->IsOpen());
}

TEST_F(Documents, TheOneOnTheClipboardStaysOpen) {
    ASSERT_OK(Open(TwoPages()));
    list.clipboard = list.selected = document_;
    DocListAdd(list, document_);
    EXPECT_EQ(DocListFindBySource(list, document_->source), DocCurrent(list));
    DocListRemove(list, document_);
    // The document has left the list and is no longer current, but the clipboard still holds it,
    // so closing leaves it open.
    DocClose(list, document_);
    EXPECT_TRUE(list.documents.empty());
    EXPECT_EQ(DocCurrent(list), nullptr);
    EXPECT_TRUE(document_->IsOpen());
}

TEST_F(Documents, ProgressRisesToAHundred) {
    std::vector<int> reports;
    SetTags(tags, "BMPROT=90 BUFFERSIZE=1");
    // The comma drops the empty result of push_back, and the false lets the job go on.
    ASSERT_OK(Open(TwoPages(), [&](JobStatus& job) { return reports.push_back(JobProgressPercent(job)), false; }));
    ASSERT_OK(ConvertTo("out.bmp"));
    EXPECT_EQ(reports.back(), 100);
    EXPECT_THAT(reports, testing::Contains(testing::AllOf(testing::Gt(0), testing::Lt(100))));
}

TEST(DestinationName, ANumericExtensionIsThePage) {
    // FOO.003 is page 3, another extension gives 1, and none gives 0. The dot in a.1/FOO belongs
    // to the folder.
    for (const auto& [path, page] : {std::pair{"FOO.003", 3}, {"FOO.BMP", 1}, {"a.1/FOO", 0}}) {
        Device destination;
        destination.path = path;
        DeviceSetPageFromName(destination);
        EXPECT_EQ(destination.page, page) << path;
    }
}

}  // namespace
}  // namespace qv
