// A scripted TWAIN source manager with one source, installed in the home for as long as it lives.

#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/bytes.h"
#include "platform/library.h"
#include "readers/raster/acquire/twain_protocol.h"

namespace qv {

class Scanner {
public:
    using Request = std::pair<twain::Data, twain::Verb>;

    struct Block {
        ByteVector bytes;
        twain::Result result = twain::Result::XferDone;
        std::uint32_t bytesPerRow = 0;
        std::optional<std::uint32_t> claimedSize{};
    };

    Scanner();
    ~Scanner();

    void Offer(twain::PixelType type, int bits, int width, int length);

    // The answers.
    twain::ImageInfo info{};
    std::deque<Block> blocks;
    std::optional<twain::Palette8> palette;
    std::map<twain::CapId, std::uint32_t> values{{twain::CapId::XferCount, 1}};
    twain::SetupMemXfer sizes{0, 0, 64};
    std::set<Request> failing;
    int condition = 0;
    int pendingImages = 0;
    twain::Verb eventAnswer = twain::Verb::None;  // Without one, a message is not the source's.

    // What the program has done.
    std::vector<Request> requests;
    std::map<twain::CapId, std::vector<std::uint32_t>> valuesSet;
    twain::Identity application{};
    twain::MemoryFlags memoryFlags{};

private:
    twain::Result Answer(Request request, void* data);
    twain::Result AnswerCapability(twain::Verb verb, twain::Capability& capability);
    twain::Result Transfer(twain::ImageMemXfer& transfer);

    Library library_;
};

}  // namespace qv
