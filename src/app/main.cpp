// The qvimport program.

#include <vector>

#include "app/start.h"
#include "platform/heap.h"

int main(int count, char** arguments) {
    qv::KeepFreedMemory();
    return qv::WinMain(std::vector<std::string>{arguments + (count > 0), arguments + count});
}
