// The result of every fallible call. A value is the error's number, and its message the string of that number.

#pragma once

#include <cstdint>
#include <string>

namespace qv {

enum class [[nodiscard]] Status : std::int16_t {
    Ok = 0,
    Undefined = -1,

    NoSystemMemory = -100,
    NoVirtualMemory = -101,
    NoBufferMemory = -105,
    DamagedBlock = -106,
    DamagedHeap = -108,

    // -200 less the system's error number; see OpenError.
    FileNotFound = -202,
    PathTooLong = -207,
    AccessDenied = -213,
    FileExists = -217,
    DiskFull = -228,
    MathDomain = -233,
    MathResult = -234,

    OpenFailed = -250,
    WriteFailed = -251,
    ReadFailed = -252,
    CloseFailed = -253,
    ShortWrite = -254,
    ShortRead = -255,
    EndOfFile = -256,
    SeekFailed = -257,
    StreamNotOpen = -258,
    NoStreamMemory = -259,
    ResourceNotFound = -298,
    BadPosition = -300,

    TagFileWriteFailed = -602,
    TagFileOpenFailed = -603,
    TagFileCreateFailed = -606,
    NoParentScope = -607,
    WrongIFileType = -650,

    BadParameter = -701,
    PathNotFound = -702,
    DriveNotReady = -703,

    LzwBadPosition = -900,
    LzwPastEnd = -901,

    UnsupportedSource = -1002,
    WrongFlavour = -1003,
    UnsupportedDestination = -1004,
    FontNotFound = -1005,
    NoMemory = -1006,
    NoWorkMemory = -1007,
    NoDiskSpace = -1008,
    BadFontFile = -1009,
    UnexpectedEnd = -1010,
    UserAbort = -1011,
    MetafileEndedEarly = -1014,
    BlocksTooDeep = -1015,
    BadPattern = -1016,
    Corrupt = -1017,
    TooManyInserts = -1018,
    NoResourceFile = -1019,
    MissingResource = -1020,
    EmptySoftFont = -1021,
    BadSoftFontCatalogue = -1022,
    Internal = -1025,
    TwainFailed = -1027,
    PhotoCdFailed = -1029,
    JpegFailed = -1030,
    RealPrecisionCgm = -1031,
    UnsupportedVideoMode = -1032,
    NoFontMatrix = -1033,
    NoTempSpace = -1034,
    PclNotInstalled = -1035,

    UndeclaredOperator = -1101,
    OutOfBounds = -1104,
    BadOperator = -1105,
    UnreadableItem = -1107,
    CreateFailed = -1111,
};

// Something the user should know about a picture that was converted all the same.
enum class Warning : std::int16_t {
    MaybePcl5 = 2,
    PclDefaultFontMissing = 3,
    CgmElementSkipped = 4,
    TiffGreyAssumed = 6,
    WpgRotatedRaster = 7,
    GifText = 8,
    Plot10UnknownEscape = 9,
    RasterDataLost = 11,
    EpsPreviewOnly = 12,
    DamagedFaxCoding = 13,
    CutShort = 14,          // The file ends before the picture it describes; the rest was left blank.
    SoftFontsNotKept = 15,  // The soft-font catalogue could not be read, so downloaded fonts are not used.
};

// The Status of a file that could not be opened, created or renamed.
Status OpenError(int systemError);

// True for the two ways in which a read meets the end of the data.
constexpr bool IsEndOfData(Status status) {
    return status == Status::ShortRead || status == Status::EndOfFile;
}

// The earlier of two results that is a failure, for clean-up that must run either way.
constexpr Status FirstError(Status first, Status second) {
    return first != Status::Ok ? first : second;
}

// Empty when the number has no text.
std::string StatusText(Status status);
std::string WarningText(Warning warning);

}  // namespace qv

// Returns from the calling function unless the call gives Status::Ok.
#define QV_TRY(...)                                                                  \
    do {                                                                             \
        if (const ::qv::Status qvTried = (__VA_ARGS__); qvTried != ::qv::Status::Ok) \
            return qvTried;                                                          \
    } while (false)
