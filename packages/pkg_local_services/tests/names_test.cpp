/*
 * Checks the text names of three enums: a lookup accepts only the exact spelling, and each member
 * that values() lists must come back from its own name.
 */
#include <gtest/gtest.h>
#include <pkg_local_services/cpu_architecture_service.h>
#include <pkg_local_services/javascript_formatter_service.h>
#include <pkg_local_services/local_service.h>

#include <stdexcept>

TEST(ServiceNames, MembersAreFoundByTheirExactName) {
    EXPECT_EQ(local_service::fromName("pdfInfo"), LocalService::pdfInfo);
    EXPECT_EQ(local_service::name(LocalService::xmlValidator), "xmlValidator");
    for (LocalService member : local_service::values()) {
        EXPECT_EQ(local_service::fromName(local_service::name(member)), member);
    }
    // Pins the number behind the member too, so that inserting or moving members before it fails
    // here.
    EXPECT_EQ(static_cast<int>(local_service::fromName("spreadsheet")), 19);
    EXPECT_EQ(cpu_architecture::fromName("x86_64"), CpuArchitecture::x86_64);
    EXPECT_EQ(cpu_architecture::name(CpuArchitecture::arm64), "arm64");
    EXPECT_EQ(js_formatter_type::fromName("astyle"), JsFormatterType::astyle);

    // The first two differ from pdfInfo only in case, and even a common synonym for arm64 is
    // refused by all three lookups.
    for (const char* bad : {"PdfInfo", "pdfinfo", "", "aarch64"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(local_service::fromName(bad), std::invalid_argument);
        EXPECT_THROW(cpu_architecture::fromName(bad), std::invalid_argument);
        EXPECT_THROW(js_formatter_type::fromName(bad), std::invalid_argument);
    }
}
