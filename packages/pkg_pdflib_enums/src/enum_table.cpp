/*
 * Builds the messages for failed lookups outside the templates; index 3 for LineCap gives "No
 * LineCap value with index 3".
 */
#include <pkg_pdflib_enums/enum_table.h>

namespace enum_table_detail {

void throwNoEnumValue(std::string_view name) {
    throw std::invalid_argument("No enum value with that name: \"" + std::string(name) + "\"");
}

void throwNoEnumIndex(std::string_view typeName, long long index) {
    throw std::invalid_argument("No " + std::string(typeName) + " value with index " +
                                std::to_string(index));
}

}  // namespace enum_table_detail
