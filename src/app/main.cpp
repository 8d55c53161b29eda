// The qvimport program.

#include <vector>

#include "app/start.h"

int main(int count, char** arguments) {
    return qv::WinMain(std::vector<std::string>{arguments + (count > 0), arguments + count});
}
