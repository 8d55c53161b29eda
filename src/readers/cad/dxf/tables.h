// The layers, line types and text styles of a DXF drawing. Their names match in any letter case.

#pragma once

#include <unordered_map>

#include "picture/device.h"
#include "picture/ops.h"
#include "readers/cad/dxf/groups.h"

namespace qv::dxf {

// Black on white paper.
constexpr std::int16_t kDefaultColour = 7;
constexpr std::int16_t kPlainFont = 0;
constexpr std::int16_t kMonospacedFont = 1;

struct DxfLayer {
    std::int16_t colour = kDefaultColour;
    std::string lineType;
    bool visible = true;
};

class DxfTables {
public:
    // Takes a record of the TABLES section. A font that a style names is added to the Device.
    void Add(const DxfRecord& record, Device& source);

    // Each has a plain answer for a name that the tables lack.
    const DxfLayer& Layer(std::string_view name) const;
    std::int16_t DxfLineTypeStyle(std::string_view name) const;
    std::int16_t StyleFont(std::string_view name) const;

private:
    template <class Value>
    using ByName = std::unordered_map<std::string, Value>;  // In capitals.

    ByName<DxfLayer> layers_;
    ByName<std::int16_t> lineStyles_;
    ByName<std::int16_t> fonts_;
};

// Fills the Device's font table with the standard shape fonts.
void DxfAddStandardFonts(Device& source);

// The line style that a line type's name suggests; -1 for none.
std::int16_t DxfLineType(std::string_view name);

}  // namespace qv::dxf
