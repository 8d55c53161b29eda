/* The smallest host of an import filter, built against the installed header alone:
 *   filter_host LIBRARY SOURCE OUTPUT
 * imports SOURCE through LIBRARY (libimpqv.so or libqvv2filt.so) and writes what it delivers to OUTPUT. */
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "qvimport_filters.h"

#define LOOK_UP(name) typeof(&name) Call##name = (typeof(&name))dlsym(library, #name)

static const char* source;

static int16_t AnswerHost(int16_t code, void* data) {
    if (code == QV_HOST_SOURCE_NAME)
        snprintf((char*)data, QV_PATH_SIZE, "%s", source);
    return 1;
}

static int ImportCmf(void* library, const char* output) {
    LOOK_UP(FILTERINITIALIZE);
    LOOK_UP(FILTERPROCESS);
    LOOK_UP(FILTERSHUTDOWN);
    const int file = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || CallFILTERINITIALIZE(AnswerHost) != 1)
        return 1;
    const int16_t written = CallFILTERPROCESS((int16_t)file, 0);
    CallFILTERSHUTDOWN();
    close(file);
    return written == 1 ? 0 : 1;
}

/* Once to the host's file, and once into memory, which must hold the same metafile. */
static int ImportWmf(void* library, const char* output) {
    LOOK_UP(V2_ISTHISMYFILE);
    LOOK_UP(V2_OUTPUTGR);
    LOOK_UP(GETMETAFILEBITS);
    LOOK_UP(DELETEMETAFILE);
    QvHostFile file = {0};
    snprintf(file.name, sizeof file.name, "%s", source);
    if (CallV2_ISTHISMYFILE(&file) != QV_OK || CallV2_OUTPUTGR(0, 0, NULL, output, NULL, NULL, 0, 0) != QV_OK)
        return 1;
    QvPicture picture = {0};
    if (CallV2_OUTPUTGR(0, 0, NULL, NULL, &picture, NULL, 0, 0) != QV_OK)
        return 1;
    size_t size = 0;
    const int delivered = CallGETMETAFILEBITS(picture.metafile, &size) != NULL && size > 0;
    return delivered && CallDELETEMETAFILE(picture.metafile) == 1 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: filter_host LIBRARY SOURCE OUTPUT\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    source = argv[2];
    const int failed = strstr(argv[1], "libimpqv") ? ImportCmf(library, argv[3]) : ImportWmf(library, argv[3]);
    dlclose(library);
    return failed;
}
