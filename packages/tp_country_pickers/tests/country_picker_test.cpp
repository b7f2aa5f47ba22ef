/*
 * Checks the country list, the flag pictures and the dropdown against fixed expectations. The list
 * test pins order and unique codes, the flag test walks that same list and samples pixels of each
 * drawn flag, and the dropdown test drives selection through both direct calls and the widget's
 * signal.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <set>

#include "tp_country_pickers/country_picker_dropdown.h"
#include "tp_country_pickers/country_picker_utils.h"

namespace {

// The set is captured by value, so the filter stays valid after the argument is gone. Matching is
// exact, upper case included.
CountryPickerDropdown::Filter codes(std::set<QString> accepted) {
    return [accepted](const Country& c) { return accepted.count(c.isoCode) > 0; };
}

}  // namespace

TEST(CountryList, FixedOrderOfUniqueCodes) {
    const auto& list = countryList();
    ASSERT_EQ(list.size(), 256u);
    EXPECT_EQ(list.front()->isoCode, "AF");
    EXPECT_EQ(list.back()->isoCode, "AX");
    std::set<QString> seen;
    for (const Country* c : list) {
        // insert reports false in its second member when the code was already seen, so a duplicate
        // fails here by name.
        EXPECT_TRUE(seen.insert(c->isoCode).second) << c->isoCode.toStdString();
        EXPECT_EQ(c->isoCode, c->isoCode.toUpper());
    }
    for (const char* code :
         {"GB-ENG", "GB-NIR", "GB-SCT", "GB-WLS", "XK", "IC", "AN", "NL", "US"}) {
        EXPECT_TRUE(seen.count(code)) << code;
    }
    // Repeated calls must return the same object, not an equal copy.
    EXPECT_EQ(&countryList(), &list);
}

TEST(CountryFlags, EveryCountryButAnHasAPicture) {
    EXPECT_EQ(CountryPickerUtils::getFlagImageAssetPath("GB-WLS"), "assets/gb-wls.png");
    EXPECT_EQ(CountryPickerUtils::getFlagImageAssetPath("NL"), "assets/nl.png");
    for (const Country* c : countryList()) {
        const QPixmap flag = CountryPickerUtils::flagPixmap(c->isoCode);
        // AN stays in the list although it has no picture, which makes it the case for the null
        // pixmap and, below, for the placeholder label.
        if (c->isoCode == "AN") {
            EXPECT_TRUE(flag.isNull());
            continue;
        }
        // Stops the test at a null flag, since the pixel reads below need a real image.
        ASSERT_FALSE(flag.isNull()) << c->isoCode.toStdString();
        EXPECT_EQ(flag.size(), QSize(30, 20));
        // Stretched to fill the box (Nepal's flag alone is not a rectangle).
        const QImage image = flag.toImage();
        EXPECT_GT(qAlpha(image.pixel(0, 0)), 0) << c->isoCode.toStdString();
        if (c->isoCode != "NP") {
            // With a 30 by 20 flag, (29, 19) is the last pixel of the bottom right corner.
            EXPECT_GT(qAlpha(image.pixel(29, 19)), 0) << c->isoCode.toStdString();
        }
    }
    // The Dutch flag: red over white over blue.
    const QImage nl = CountryPickerUtils::flagPixmap("NL").toImage();
    // Three equal stripes in 20 rows are about 6.7 rows each, so row 2 lies in the top one and row
    // 18 in the bottom one.
    EXPECT_GT(qRed(nl.pixel(15, 2)), 150);
    EXPECT_GT(qBlue(nl.pixel(15, 18)), 100);
    // White is also high in blue; the low red is what tells the blue stripe from it.
    EXPECT_LT(qRed(nl.pixel(15, 18)), 100);

    const auto& list = countryList();
    // No parent is passed, so the test owns the label and must delete it.
    std::unique_ptr<QWidget> missing(CountryPickerUtils::getDefaultFlagImage(
        **std::find_if(list.begin(), list.end(), [](auto* c) { return c->isoCode == "AN"; })));
    EXPECT_EQ(missing->objectName(), "MissingFlag");
    EXPECT_EQ(missing->size(), QSize(30, 20));
    std::unique_ptr<QWidget> flag(CountryPickerUtils::getDefaultFlagImage(*list.front()));
    EXPECT_EQ(flag->objectName(), "Flag");
}

TEST(CountryPickerDropdown, InitialValueMustBeAmongTheFilteredCountries) {
    std::vector<QString> picked;
    CountryPickerDropdown::Options options;
    options.itemFilter = codes({"US", "NL"});
    // Lower case on purpose: the value has to find US regardless of case.
    options.initialValue = "us";
    options.onValuePicked = [&](const Country& c) { picked.push_back(c.isoCode); };
    options.itemBuilder = [](const Country& c) {
        return CountryPickerItem{CountryPickerDropdown::defaultItem(c).icon,
                                 c.isoCode == "NL" ? "Nederlands" : "English"};
    };
    CountryPickerDropdown dropdown(options);
    ASSERT_EQ(dropdown.countries().size(), 2u);
    EXPECT_EQ(dropdown.countries()[0]->isoCode, "NL");
    EXPECT_EQ(dropdown.itemText(0), "Nederlands");
    EXPECT_EQ(dropdown.selectedCountry()->isoCode, "US");
    EXPECT_EQ(dropdown.currentIndex(), 1);

    dropdown.pick(0);
    dropdown.pick(0);
    // Picking the same entry twice reports it twice, while index 7, beyond the two entries,
    // reports nothing and leaves the selection alone.
    dropdown.pick(7);
    EXPECT_EQ(picked, (std::vector<QString>{"NL", "NL"}));
    EXPECT_EQ(dropdown.selectedCountry()->isoCode, "NL");
    // Stands in for the user choosing an entry, which must reach the callback just as pick does.
    emit dropdown.activated(1);
    EXPECT_EQ(picked.back(), "US");

    // None of these equals US or NL even when case is ignored, so construction has to throw for
    // each.
    for (const char* bad : {"DE", "", "usa", "GB"}) {
        options.initialValue = bad;
        try {
            CountryPickerDropdown failing(options);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "The initialValue provided is not a supported iso code!");
        }
    }
}
