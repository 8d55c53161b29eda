/* The two import filters of QVIMPORT, for the author of a host program.
 *
 *   libimpqv.so     the CorelDRAW import-filter interface: delivers a CMF text metafile
 *   libqvv2filt.so  the Aldus import-filter interface, version 2: delivers a Windows metafile
 *
 * Load one with dlopen. Each has the work done by the engine, qvimport, and starts it when none is
 * running; the engine stays when the host ends. A call returns when the engine has answered or died.
 * Neither library installs a signal handler, prints, exits, or keeps a thread or a descriptor between
 * calls. Use each from one thread at a time. A path that holds a comma, or ends in a blank, is refused.
 */
#ifndef QVIMPORT_FILTERS_H
#define QVIMPORT_FILTERS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

/* The size of every buffer for a path, with its terminator. */
#define QV_PATH_SIZE 4096

/* Both libraries: the procedure of the hidden window that talks to the engine. A host need not call it. */
intptr_t DDEWINDOWPROC(uint32_t window, uint16_t message, uintptr_t wParam, intptr_t lParam);

/* ---- libimpqv.so ---- */

/* What FILTERINFORMATION is asked for. A text takes up to 128 bytes; a number is an int16_t. */
enum {
    QV_INFO_NAME = 0,              /* text */
    QV_INFO_INTERFACE_VERSION = 1, /* number */
    QV_INFO_VERSION_TEXT = 2,      /* text */
    QV_INFO_VERSION_NUMBER = 3,    /* number */
    QV_INFO_DESCRIPTION = 4,       /* text */
    QV_INFO_MAKER = 5              /* text */
};

/* Why the host's callback is called, and what `data` then points to. */
enum {
    QV_HOST_INITIALIZED = 3, /* an empty text */
    QV_HOST_SOURCE_NAME = 7, /* QV_PATH_SIZE bytes, which the host fills with the path to import */
    QV_HOST_PROGRESS = 8192  /* the percentage as an int16_t; answer 0 to cancel */
};

typedef int16_t (*QvHostCallback)(int16_t code, void* data);

/* 1 when `buffer` was filled, 0 for an unknown type. */
int16_t FILTERINFORMATION(int16_t type, void* buffer);

int16_t FILTERINITIALIZE(QvHostCallback callback);

/* Imports one picture and writes it to the file descriptor. 1 when all of it was written, else 0. */
int16_t FILTERPROCESS(int16_t descriptor, int16_t unused);

int16_t FILTERSHUTDOWN(void);

/* ---- libqvv2filt.so ---- */

enum {
    QV_OK = 0,
    QV_IMPORT_FAILED = -1,
    QV_NOT_MY_FILE = 5301,
    QV_OPTIONS_FAILED = 5355, /* cancelled, or no engine */
    QV_UNKNOWN_EXTENSION = 5357,
    QV_BUSY = 5359, /* another call is still waiting for the engine */
    QV_UNSUPPORTED_MODE = 5381,
    QV_NO_MEMORY = 16385
};

typedef struct QvFilterType {
    char name[32];
    char code[4]; /* the extension backwards, then '.' */
    char reserved[4];
} QvFilterType;

typedef struct QvHostFile {
    char reserved1[8];
    char type[3]; /* stands in for the extension of a name that has none */
    char reserved2[5];
    char name[QV_PATH_SIZE];
} QvHostFile;

typedef struct QvPicture {
    uint16_t metafile;                /* the host's to read and to delete */
    int16_t left, top, right, bottom; /* pixels; right and bottom lie inside the picture */
    int16_t dotsPerInch;
    uint16_t flags; /* bit 1 is cleared and bit 2 set */
} QvPicture;

/* Answers 0x0200, and stores 0, 2 and 2. */
int16_t V2_GETFILTERVERSION(void* unused, int16_t* first, int16_t* second, int16_t* third);

/* Lists the file types, or the one with the given extension, as QvFilterType records in a global block
 * that the host frees. */
int16_t V2_GETFILTERINFO(uint16_t* block, int16_t* count, const char* extension);

/* QV_OK when the filter reads this kind of file, which the next two calls then work on. */
int16_t V2_ISTHISMYFILE(const QvHostFile* file);

/* Has the engine show its option dialogs. */
int16_t V2_GETFILTERPREF(int16_t unused1, uint16_t hostWindow, void* unused2, void* unused3, void* unused4,
                         void* unused5);

/* Imports the file: as the file `outputName` or, when that is null, into `picture`. `mode` must be 0.
 * With a non-zero `skip` nothing is done. */
int16_t V2_OUTPUTGR(int16_t mode, int16_t unused1, void* unused2, const char* outputName, QvPicture* picture,
                    void* unused3, int16_t unused4, int16_t skip);

/* The exit procedure that a host may call before it unloads the library. */
void WEP(int16_t unused);

/* The contents of a global block or a metafile, valid until it is freed; null for an unknown handle. */
const void* GLOBALLOCK(uint16_t block, size_t* size);
const void* GETMETAFILEBITS(uint16_t metafile, size_t* size);

/* 1 when the handle was known. Unloading the library frees whatever is left. */
int16_t GLOBALFREE(uint16_t block);
int16_t DELETEMETAFILE(uint16_t metafile);

/* A host may export this function of its own; it then sees each new list of file types before it is filled. */
void ALDVM_125(void* block, uint16_t fill, uint32_t size) __attribute__((weak));

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
