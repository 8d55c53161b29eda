// What passes between the program and a TWAIN source manager. A handle is the address of a block from malloc, which a
// loaded library can use without calling back into the program.

#pragma once

#include <cstdint>

#include "platform/window/message.h"

namespace qv::twain {

enum class Group : std::uint32_t { Control = 1, Image = 2 };

// The type of a call's data.
enum class Data : std::uint16_t {
    Capability = 0x001,
    Event = 0x002,
    Identity = 0x003,
    Parent = 0x004,
    PendingXfers = 0x005,
    SetupMemXfer = 0x006,
    Status = 0x008,
    UserInterface = 0x009,
    ImageInfo = 0x101,
    ImageMemXfer = 0x103,
    Palette8 = 0x10A,
};

enum class Verb : std::uint16_t {
    None = 0x000,
    Get = 0x001,
    GetCurrent = 0x002,
    GetDefault = 0x003,
    Set = 0x006,
    XferReady = 0x101,
    CloseRequest = 0x102,
    OpenManager = 0x301,
    CloseManager = 0x302,
    OpenSource = 0x401,
    CloseSource = 0x402,
    UserSelect = 0x403,
    DisableSource = 0x501,
    EnableSource = 0x502,
    ProcessEvent = 0x601,
    EndXfer = 0x701,
};

enum class Result : std::uint16_t { Success = 0, Failure = 1, Cancel = 3, SourceEvent = 4, XferDone = 6 };

// Why a call failed. The codes that have no name here have only a message.
enum class Condition : std::uint16_t { None = 0, Unknown = 1, AlreadyReported = 5 };

enum class CapId : std::uint16_t {
    XferCount = 0x0001,
    Compression = 0x0100,
    PixelType = 0x0101,
    Units = 0x0102,
    XferMech = 0x0103,
    PixelFlavor = 0x111F,
};

enum class ContainerType : std::uint16_t { Enumeration = 4, OneValue = 5 };
enum class ItemType : std::uint16_t { Int8, Int16, Int32, UInt8, UInt16, UInt32, Bool };
enum class PixelType : std::uint16_t { BlackAndWhite, Grey, Rgb, Palette };
enum class MemoryFlags : std::uint32_t { OwnPointer = 0x09, OwnHandle = 0x11 };

constexpr std::uint16_t kMemoryTransfer = 2;
constexpr std::uint16_t kInches = 0;
constexpr std::uint16_t kNoCompression = 0;
constexpr std::uint16_t kZeroIsWhiteFlavor = 1;
constexpr std::size_t kTextSize = 34;
constexpr std::size_t kPaletteSize = 256;

#pragma pack(push, 2)

struct Identity {
    std::uint32_t id;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint16_t language;
    std::uint16_t country;
    char versionInfo[kTextSize];
    std::uint16_t protocolMajor;
    std::uint16_t protocolMinor;
    std::uint32_t supportedGroups;
    char manufacturer[kTextSize];
    char productFamily[kTextSize];
    char productName[kTextSize];
};

// Whoever answers Verb::Get makes the container, and the program frees it.
struct Capability {
    CapId id;
    ContainerType containerType;
    void* container;
};

struct OneValue {
    ItemType itemType;
    std::uint32_t value;
};

// The items follow.
struct Enumeration {
    ItemType itemType;
    std::uint32_t count;
    std::uint32_t currentIndex;
    std::uint32_t defaultIndex;
};

struct UserInterface {
    std::uint16_t show;
    std::uint16_t modal;
    WindowHandle parent;
};

struct Event {
    const Message* message;
    Verb answer;
};

struct StatusReport {
    Condition condition;
    std::uint16_t reserved;
};

struct PendingXfers {
    std::uint16_t count;
    std::uint32_t reserved;
};

struct SetupMemXfer {
    std::uint32_t minimum;
    std::uint32_t maximum;
    std::uint32_t preferred;
};

struct Fixed {
    std::int16_t whole;
    std::uint16_t fraction;
};

struct ImageInfo {
    Fixed xResolution;  // In dots per inch.
    Fixed yResolution;
    std::int32_t width;
    std::int32_t length;
    std::int16_t samplesPerPixel;
    std::int16_t bitsPerSample[8];
    std::int16_t bitsPerPixel;
    std::uint16_t planar;
    PixelType pixelType;
    std::uint16_t compression;
};

struct ImageMemXfer {
    std::uint16_t compression;
    std::uint32_t bytesPerRow;
    std::uint32_t columns;
    std::uint32_t rows;
    std::uint32_t xOffset;
    std::uint32_t yOffset;
    std::uint32_t bytesWritten;
    MemoryFlags memoryFlags;
    std::uint32_t memoryLength;
    void* memory;
};

struct Palette8 {
    struct Element {
        std::uint8_t index;
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };

    std::uint16_t count;
    std::uint16_t paletteType;
    Element elements[kPaletteSize];
};

#pragma pack(pop)

static_assert(sizeof(Identity) == 156 && sizeof(OneValue) == 6);

// A null `source` addresses the source manager itself.
using Entry = Result(Identity* application, Identity* source, Group group, Data type, Verb verb, void* data);

}  // namespace qv::twain
