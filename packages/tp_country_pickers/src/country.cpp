/*
 * Builds the fixed country list from one string of codes on the first call and returns that same
 * list from then on. One static vector owns the objects, and a second holds the plain pointers
 * callers see.
 */
#include "tp_country_pickers/country.h"

#include <QStringList>
#include <memory>

namespace {
// Each line but the last must end in a space, or the codes at the join would fuse, as in "IOBN".
const char* const kCodes =
    "AF AL DZ AS AD AO AI AQ AG AR AM AW AU AT AZ BS BH BD BB BY BE BZ BJ BM BT BO BA BW BV BR IO "
    "BN BG BF BI KH CM CA CV BQ KY CF TD CL CN CX CC CO KM CG CD CK CR HR CU CW CY CZ CI DK DJ DM "
    "DO EC EG SV GB-ENG GQ ER EE ET FK FO FJ FI FR GF PF TF GA GM GE DE GH GI GR GL GD GP GU GT GG "
    "GN GW GY HT HM VA HN HK HU IC IS IN ID IR IQ IE IM IL IT JM JP JE JO KZ KE KI KP KR XK KW KG "
    "LA LV LB LS LR LY LI LT LU MO MK MG MW MY MV ML MT MH MQ MR MU YT MX FM MD MC MN ME MS MA MZ "
    "MM NA NR NP NL AN NC NZ NI NE NG NU NF GB-NIR MP NO OM PK PW PS PA PG PY PE PH PN PL PT PR QA "
    "RO RU RW RE BL SH KN LC MF PM VC WS SM ST SA GB-SCT SN RS SC SL SG SX SK SI SB SO ZA GS SS ES "
    "LK SD SR SJ SZ SE CH SY TW TJ TZ TH TL TG TK TO TT TN TR TM TC TV UG UA AE GB US UY UM UZ VU "
    "VE VN VG VI GB-WLS WF EH YE ZM ZW AX";
}  // namespace

const std::vector<const Country*>& countryList() {
    // Country cannot be copied or moved, so each is allocated on its own, and its address stays
    // fixed while the vector grows.
    static const std::vector<std::unique_ptr<Country>> owned = [] {
        std::vector<std::unique_ptr<Country>> list;
        for (const QString& code : QString(kCodes).split(' ', Qt::SkipEmptyParts)) {
            list.push_back(std::make_unique<Country>(code));
        }
        return list;
    }();
    static const std::vector<const Country*> list = [] {
        std::vector<const Country*> out;
        for (const auto& c : owned) out.push_back(c.get());
        return out;
    }();
    return list;
}
