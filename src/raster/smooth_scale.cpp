// Smooth scaling: area averages over a linear interpolation of the source, in both directions at once.
//
// Along either axis a source pixel is `to` units long and a destination pixel `from` units. Within a source pixel the
// value moves from that of the pixel before to its own, and each overlap is weighted with the value at its start.

#include "raster/smooth_scale.h"

#include "raster/pieces.h"

namespace qv {
namespace {

constexpr int kChannelShift = 8;
constexpr std::size_t kRgbChannels = 3;

// Scales the channel that lies `shift` bits up in the values. The last value repeats if they end early.
void ScaleChannelAcross(std::span<const Pixel> values, int shift, ScaleRatio ratio, std::span<std::uint8_t> levels) {
    const auto sourceLength = static_cast<std::uint32_t>(ratio.to);
    const auto destinationLength = static_cast<std::uint64_t>(ratio.from);
    std::size_t column = 0;
    std::uint32_t before = values[0] >> shift & kTopLevel;
    std::uint32_t own = before;
    std::uint32_t sourceLeft = sourceLength;
    const auto valueHere = [&] {
        return sourceLeft == sourceLength ? before
                                          : ((sourceLength - sourceLeft) * own + sourceLeft * before) / sourceLength;
    };
    for (std::uint8_t& level : levels) {
        std::uint64_t sum = 0;
        std::uint64_t left = destinationLength;
        while (left >= sourceLeft) {
            sum += sourceLeft * valueHere();
            left -= sourceLeft;
            sourceLeft = sourceLength;
            before = own;
            column = std::min(column + 1, values.size() - 1);
            own = values[column] >> shift & kTopLevel;
        }
        level = static_cast<std::uint8_t>((sum + left * valueHere()) / destinationLength);
        sourceLeft -= static_cast<std::uint32_t>(left);
    }
}

class SmoothScaler {
public:
    SmoothScaler(const Band& band, const PixelMeaning& meaning, const SmoothRequest& request, SmoothScaling& state)
        : band_(band),
          meaning_(meaning),
          request_(request),
          state_(state),
          source_(band.width),
          nextRow_(band.firstRow) {}

    Status Run(const BandSink& deliver) {
        const ScaleRatio down = request_.down;
        BandShape shape{BandForm::Packed, static_cast<int>(request_.depth), static_cast<int>(Width())};
        QV_TRY(CheckRasterSize(request_.across.to, down.to, shape.bits, shape.form));
        shape.x = request_.across.Map(band_.x);
        if (!state_.sequence.Continues(band_, down) || state_.sums.size() != Channels() * Width())
            StartPicture();
        shape.firstRow = state_.nextRow;
        shape.rows = Saturate<int>((band_.rows * down.to + down.from - state_.rowLeft) / down.from);
        QV_TRY(EmitRows(shape, RowsWithinBudget(shape, request_.budget), deliver,
                        [&](int, std::span<Pixel> row) { FinishRow(row); }));
        state_.nextRow += shape.rows;
        while (sourceLeft_ > 0 || nextRow_ < band_.EndRow())
            Accumulate();
        return Status::Ok;
    }

private:
    std::size_t Channels() const { return request_.depth == SmoothDepth::Grey ? 1 : kRgbChannels; }
    std::size_t Width() const { return static_cast<std::size_t>(request_.across.to); }

    // The first row stands in for the one above it.
    void StartPicture() {
        state_.nextRow = request_.down.Map(band_.firstRow);
        state_.rowLeft = request_.down.from;
        state_.sums.assign(Channels() * Width(), 0);
        state_.previous.resize(state_.sums.size());
        state_.current.resize(state_.sums.size());
        LoadRow(band_.firstRow);
    }

    void LoadRow(int y) {
        state_.previous.swap(state_.current);
        ReadColours(band_, meaning_, y, source_);
        if (request_.depth == SmoothDepth::Grey)
            ColoursToGrey(source_);
        for (std::size_t channel = 0; channel < Channels(); ++channel)
            ScaleChannelAcross(source_, static_cast<int>(channel) * kChannelShift, request_.across,
                               std::span{state_.current}.subspan(channel * Width(), Width()));
    }

    // Adds the overlap of the source row in hand, or else of the next one, with the destination row in the making.
    void Accumulate() {
        if (sourceLeft_ == 0) {
            LoadRow(nextRow_++);
            sourceLeft_ = request_.down.to;
        }
        const std::int64_t overlap = std::min(sourceLeft_, state_.rowLeft);
        const auto currentWeight = static_cast<std::uint64_t>(overlap * (request_.down.to - sourceLeft_));
        const auto previousWeight = static_cast<std::uint64_t>(overlap * sourceLeft_);
        for (std::size_t index = 0; index < state_.sums.size(); ++index)
            state_.sums[index] += currentWeight * state_.current[index] + previousWeight * state_.previous[index];
        sourceLeft_ -= overlap;
        state_.rowLeft -= overlap;
    }

    void FinishRow(std::span<Pixel> row) {
        while (state_.rowLeft > 0)
            Accumulate();
        const auto totalWeight = static_cast<std::uint64_t>(request_.down.from * request_.down.to);
        std::ranges::fill(row, 0);
        for (std::size_t channel = 0; channel < Channels(); ++channel)
            for (std::size_t column = 0; column < row.size(); ++column)
                row[column] |= static_cast<Pixel>(state_.sums[channel * row.size() + column] / totalWeight)
                               << channel * kChannelShift;
        std::ranges::fill(state_.sums, 0);
        state_.rowLeft = request_.down.from;
    }

    const Band& band_;
    const PixelMeaning& meaning_;
    const SmoothRequest& request_;
    SmoothScaling& state_;
    RowBuffer source_;
    int nextRow_;
    std::int64_t sourceLeft_ = 0;  // Of the source row in hand.
};

}  // namespace

Status RowConvertScale(const Band& band, const PixelMeaning& meaning, const SmoothRequest& request,
                       SmoothScaling& state, const BandSink& deliver) {
    return SmoothScaler{band, meaning, request, state}.Run(deliver);
}

}  // namespace qv
