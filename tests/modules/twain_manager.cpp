// A TWAIN source manager that hands every call to the test which has loaded it too.

#include "readers/raster/acquire/twain_protocol.h"

using namespace qv::twain;

#pragma GCC visibility push(default)
extern "C" {

Entry* scriptedEntry = nullptr;

Result DSM_ENTRY(Identity* application, Identity* source, Group group, Data type, Verb verb, void* data) {
    return scriptedEntry(application, source, group, type, verb, data);
}
}
#pragma GCC visibility pop
