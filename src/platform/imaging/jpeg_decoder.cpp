// libjpeg-turbo behind JpegDecoder. The library reports a fault by a call that must not return,
// so every entry into it is guarded by setjmp, with nothing to destroy between there and the library.

#include "platform/imaging/jpeg_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace qv {
namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
constexpr std::size_t kCellBytes = 4;
constexpr std::size_t kRowsPerCall = 16;

// The library decodes from a buffer of less than 512 bytes with the routine that warns of bad Huffman codes; given
// more, it takes a faster one that decodes them silently as zeros.
constexpr std::size_t kSliceBytes = 256;

// A progressive picture is held whole, and each of its scans passes over all of it. The bound (some 60 million
// pixels in colour) keeps a header's claim from costing more memory than a real photograph needs.
constexpr long kMostMemory = 192L << 20;
constexpr int kMostScans = 500;

class TurboDecoder final : public JpegDecoder {
public:
    TurboDecoder(ReadAt read, std::int64_t offset, bool pieces)
        : read_(std::move(read)), nextOffset_(offset), pieces_(pieces) {
        info_.client_data = this;
        info_.err = jpeg_std_error(&errors_);
        errors_.error_exit = Fail;
        errors_.emit_message = OnMessage;
        progress_.progress_monitor = OnProgress;
        source_.init_source = source_.term_source = [](j_decompress_ptr) {};
        source_.fill_input_buffer = FillInput;
        source_.skip_input_data = SkipInput;
        source_.resync_to_restart = jpeg_resync_to_restart;
    }
    TurboDecoder(const TurboDecoder&) = delete;
    TurboDecoder& operator=(const TurboDecoder&) = delete;
    ~TurboDecoder() override { jpeg_destroy_decompress(&info_); }

    // With `pieceRows`, each so many rows are a piece of their own.
    bool ReadHeaders(int pieceRows) {
        if (setjmp(failure_) != 0)
            return false;
        jpeg_create_decompress(&info_);
        info_.src = &source_;
        info_.progress = &progress_;
        info_.mem->max_memory_to_use = kMostMemory;
        jpeg_read_header(&info_, TRUE);
        inHeaders_ = false;
        info_.out_color_space = JCS_EXT_BGRX;
        return pieceRows == 0 || SetPieces(pieceRows);
    }

    int Width() const override { return static_cast<int>(info_.image_width); }
    int Height() const override { return static_cast<int>(info_.image_height); }

    bool ReadRows(MutableBytes cells) override {
        if (setjmp(failure_) != 0)
            return false;
        if (!started_)
            started_ = jpeg_start_decompress(&info_) != FALSE;
        if (!DecodeRows(cells))
            return false;
        // What follows the last row may still show that the rows were misread.
        if (!finished_ && info_.output_scanline == info_.output_height)
            finished_ = jpeg_finish_decompress(&info_) != FALSE;
        return true;
    }

private:
    // The library reads an interval as a number of blocks of pixels. Data that sets its own intervals fits the
    // pieces when each piece is one of them.
    bool SetPieces(int rows) {
        const auto blockRows = static_cast<unsigned>(info_.max_v_samp_factor * DCTSIZE);
        const auto blockColumns = static_cast<unsigned>(info_.max_h_samp_factor * DCTSIZE);
        if (rows % blockRows != 0)
            return false;
        const unsigned blocksPerRow = (info_.image_width + blockColumns - 1) / blockColumns;
        const unsigned interval = blocksPerRow * (static_cast<unsigned>(rows) / blockRows);
        if (info_.restart_interval != 0 && info_.restart_interval != interval)
            return false;
        info_.restart_interval = interval;
        ownIntervals_ = true;
        return info_.restart_interval <= UINT16_MAX;
    }

    bool DecodeRows(MutableBytes cells) {
        const std::size_t rowBytes = info_.output_width * kCellBytes;
        while (cells.size() >= rowBytes) {
            std::array<JSAMPROW, kRowsPerCall> rows{};
            const std::size_t wanted = std::min(rows.size(), cells.size() / rowBytes);
            for (std::size_t row = 0; row < wanted; ++row)
                rows[row] = &cells[row * rowBytes];
            const std::size_t decoded = jpeg_read_scanlines(&info_, rows.data(), static_cast<JDIMENSION>(wanted));
            if (decoded == 0)
                return false;
            ClearPadding(cells.first(decoded * rowBytes));
            cells = cells.subspan(decoded * rowBytes);
        }
        return true;
    }

    // The library leaves 255 in the fourth byte. Masking whole cells, as words in the machine's order, lets the
    // compiler use wide vectors.
    static void ClearPadding(MutableBytes cells) {
        constexpr std::array<std::uint8_t, kCellBytes> kColourBytes{0xFF, 0xFF, 0xFF, 0};
        const auto mask = std::bit_cast<std::uint32_t>(kColourBytes);
        for (std::size_t at = 0; at + kCellBytes <= cells.size(); at += kCellBytes) {
            std::uint32_t cell = 0;
            std::memcpy(&cell, &cells[at], kCellBytes);
            cell &= mask;
            std::memcpy(&cells[at], &cell, kCellBytes);
        }
    }

    template <typename Info>
    static TurboDecoder& Owner(Info info) {
        return *static_cast<TurboDecoder*>(info->client_data);
    }

    [[noreturn]] static void Fail(j_common_ptr info) { std::longjmp(Owner(info).failure_, 1); }

    // Left alone, the library would warn of missing or damaged data and make the rest of the picture up. Its other
    // warnings (an unknown JFIF version, a bad ICC profile) leave the pixels as they are, and so do bytes between two
    // segments of the header, which editors and cameras leave, and bytes between the last scan and the end marker,
    // which the library reaches only once every row is decoded. Bytes left over inside the scan mean that it was
    // misread.
    static void OnMessage(j_common_ptr info, int level) {
        constexpr int kCorruptData[] = {JWRN_HIT_MARKER,       JWRN_HUFF_BAD_CODE, JWRN_ARITH_BAD_CODE,
                                        JWRN_EXTRANEOUS_DATA,  JWRN_MUST_RESYNC,   JWRN_NOT_SEQUENTIAL,
                                        JWRN_BOGUS_PROGRESSION};
        TurboDecoder& self = Owner(info);
        const int code = info->err->msg_code;
        if (code == JTRC_RST && self.ownIntervals_)
            ++self.restartsPassed_;
        if (code == JWRN_EXTRANEOUS_DATA) {
            const int* passed = info->err->msg_parm.i;
            const bool harmless = self.inHeaders_ || passed[1] == JPEG_EOI || self.IsPiecePadding(passed);
            self.restartsPassed_ = 0;
            if (harmless)
                return;
        }
        if (level < 0 && std::ranges::count(kCorruptData, code) > 0)
            Fail(info);
    }

    // A piece may be padded, as to a whole word, before the marker that follows it. The library counts the bytes that
    // it passed over since it last said so, and a restart marker that it found while it read ahead is passed in
    // silence, so the count may cover several pieces.
    bool IsPiecePadding(const int* passed) const {
        constexpr int kMostPadding = 3;
        constexpr int kLastRestart = JPEG_RST0 + 7;
        const int bytes = passed[0];
        const int marker = passed[1];
        const bool ours = marker == JPEG_EOI || (ownIntervals_ && marker >= JPEG_RST0 && marker <= kLastRestart);
        return pieces_ && ours && bytes <= kMostPadding * (restartsPassed_ + 1);
    }

    static void OnProgress(j_common_ptr info) {
        if (Owner(info).info_.input_scan_number > kMostScans)
            Fail(info);
    }

    // A file may lack its closing marker and still hold every pixel, so one is supplied.
    static boolean FillInput(j_decompress_ptr info) {
        static constexpr std::array<JOCTET, 2> kEndOfImage{0xFF, JPEG_EOI};
        TurboDecoder& self = Owner(info);
        if (self.unsliced_.empty()) {
            const std::size_t count = self.read_(self.nextOffset_, self.input_);
            self.nextOffset_ += static_cast<std::int64_t>(count);
            self.unsliced_ = std::span{self.input_}.first(count);
        }
        if (self.unsliced_.empty() && (info->progressive_mode || info->arith_code))
            std::longjmp(self.failure_, 1);  // These codings would not notice what is missing.
        const auto slice = self.unsliced_.first(std::min(self.unsliced_.size(), kSliceBytes));
        self.unsliced_ = self.unsliced_.subspan(slice.size());
        self.source_.next_input_byte = !slice.empty() ? slice.data() : kEndOfImage.data();
        self.source_.bytes_in_buffer = !slice.empty() ? slice.size() : kEndOfImage.size();
        return TRUE;
    }

    static void SkipInput(j_decompress_ptr info, long count) {
        TurboDecoder& self = Owner(info);
        auto wanted = static_cast<std::size_t>(std::max(count, 0L));
        const std::size_t buffered = std::min(wanted, self.source_.bytes_in_buffer);
        self.source_.next_input_byte += buffered;
        self.source_.bytes_in_buffer -= buffered;
        wanted -= buffered;
        const std::size_t read = std::min(wanted, self.unsliced_.size());
        self.unsliced_ = self.unsliced_.subspan(read);
        self.nextOffset_ += static_cast<std::int64_t>(wanted - read);
    }

    ReadAt read_;
    std::int64_t nextOffset_;
    bool pieces_;
    bool inHeaders_ = true;
    bool started_ = false;
    bool finished_ = false;
    bool ownIntervals_ = false;
    int restartsPassed_ = 0;  // Of ours, since the library last told of bytes that it passed over.
    jpeg_decompress_struct info_{};
    jpeg_error_mgr errors_{};
    jpeg_source_mgr source_{};
    jpeg_progress_mgr progress_{};
    std::jmp_buf failure_{};
    std::array<JOCTET, kInputBytes> input_{};
    std::span<const JOCTET> unsliced_;  // Read, and not yet handed to the library.
};

}  // namespace

std::unique_ptr<JpegDecoder> JpegDecoder::Open(ReadAt read, std::int64_t offset) {
    auto decoder = std::make_unique<TurboDecoder>(std::move(read), offset, false);
    if (!decoder->ReadHeaders(0))
        return nullptr;
    return decoder;
}

std::unique_ptr<JpegDecoder> JpegDecoder::OpenPieces(ReadAt read, int pieceRows) {
    auto decoder = std::make_unique<TurboDecoder>(std::move(read), 0, true);
    if (!decoder->ReadHeaders(pieceRows))
        return nullptr;
    return decoder;
}

}  // namespace qv
