/*
 * Holds the label, UQC and category of each unit in one constant table and reads units back from
 * loosely written text. The accessors index the table by enum value. fromLabel goes the other way:
 * it tries the labels first, then a list of aliases, and ends in oth. fromLabelToUqc builds on it
 * and turns that fallback into nothing. The uqc column is not searched, so a UQC code is
 * understood only where it is also a label or an alias.
 */
#include "domain/UnitUQC.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

using C = UnitCategory;

struct UnitUQCRow {
    UnitUQC::Value value;
    std::string_view name;
    // Records keep this text, so rewording a label would leave stored units that UnitUQCHelper,
    // which compares exactly, no longer finds.
    std::string_view label;
    std::string_view uqc;
    UnitCategory::Value category;
};

// The UQC need not resemble the label: a bucket carries NOS and a ton MTS. A new unit needs its
// row at the enum's position and a larger array size.
constexpr std::array<UnitUQCRow, 52> kUnitUQCRows{{
    {UnitUQC::piece, "piece", "Piece", "PCS", C::quantity},
    {UnitUQC::pack, "pack", "Pack", "PAC", C::quantity},
    {UnitUQC::box, "box", "Box", "BOX", C::quantity},
    {UnitUQC::carton, "carton", "Carton", "CTN", C::quantity},
    {UnitUQC::dozen, "dozen", "Dozen", "DOZ", C::quantity},
    {UnitUQC::gross, "gross", "Gross", "GRS", C::quantity},
    {UnitUQC::set, "set", "Set", "SET", C::quantity},
    {UnitUQC::pair, "pair", "Pair", "PRS", C::quantity},
    {UnitUQC::bottle, "bottle", "Bottle", "BTL", C::quantity},
    {UnitUQC::tin, "tin", "Tin", "TIN", C::quantity},
    {UnitUQC::jar, "jar", "Jar", "JAR", C::quantity},
    {UnitUQC::roll, "roll", "Roll", "ROL", C::quantity},
    {UnitUQC::bundle, "bundle", "Bundle", "BDL", C::quantity},
    {UnitUQC::caseUnit, "caseUnit", "Case", "CAS", C::quantity},
    {UnitUQC::tube, "tube", "Tube", "TUB", C::quantity},
    {UnitUQC::strip, "strip", "Strip", "STR", C::quantity},
    {UnitUQC::sheet, "sheet", "Sheet", "SHT", C::quantity},
    {UnitUQC::ream, "ream", "Ream", "RAM", C::quantity},
    {UnitUQC::bar, "bar", "Bar", "BAR", C::quantity},
    {UnitUQC::dozenPair, "dozenPair", "Dozen Pair", "DZNPRS", C::quantity},
    {UnitUQC::milligram, "milligram", "Milligram", "MGM", C::weight},
    {UnitUQC::gram, "gram", "Gram", "GMS", C::weight},
    {UnitUQC::kilogram, "kilogram", "Kilogram", "KGS", C::weight},
    {UnitUQC::quintal, "quintal", "Quintal", "QTL", C::weight},
    {UnitUQC::ton, "ton", "Ton", "MTS", C::weight},
    {UnitUQC::bag, "bag", "Bag", "BAG", C::weight},
    {UnitUQC::milliliter, "milliliter", "Milliliter", "MLT", C::volume},
    {UnitUQC::liter, "liter", "Liter", "LTR", C::volume},
    {UnitUQC::bucket, "bucket", "Bucket", "NOS", C::volume},
    {UnitUQC::can, "can", "Can", "CAN", C::volume},
    {UnitUQC::millimeter, "millimeter", "Millimeter", "MMT", C::size},
    {UnitUQC::centimeter, "centimeter", "Centimeter", "CMS", C::size},
    {UnitUQC::meter, "meter", "Meter", "MTR", C::size},
    {UnitUQC::kilometer, "kilometer", "Kilometer", "KME", C::size},
    {UnitUQC::inch, "inch", "Inch", "INH", C::size},
    {UnitUQC::foot, "foot", "Foot", "FOT", C::size},
    {UnitUQC::yard, "yard", "Yard", "YDS", C::size},
    {UnitUQC::mile, "mile", "Mile", "MIL", C::size},
    {UnitUQC::squareMeter, "squareMeter", "Square Meter", "SQM", C::size},
    {UnitUQC::squareFoot, "squareFoot", "Square Foot", "SQF", C::size},
    {UnitUQC::acre, "acre", "Acre", "ACR", C::size},
    {UnitUQC::hectare, "hectare", "Hectare", "HAR", C::size},
    {UnitUQC::second, "second", "Second", "SEC", C::time},
    {UnitUQC::minute, "minute", "Minute", "MIN", C::time},
    {UnitUQC::hour, "hour", "Hour", "HUR", C::time},
    {UnitUQC::day, "day", "Day", "DAY", C::time},
    {UnitUQC::week, "week", "Week", "WEE", C::time},
    {UnitUQC::month, "month", "Month", "MON", C::time},
    {UnitUQC::year, "year", "Year", "YRS", C::time},
    {UnitUQC::shift, "shift", "Shift", "SFT", C::time},
    {UnitUQC::session, "session", "Session", "SES", C::time},
    {UnitUQC::oth, "oth", "Other", "OTH", C::other},
}};
// rowOf indexes by enum value, so a row out of place would give a unit another unit's label, UQC
// and category.
static_assert(EnumTable::inDeclarationOrder(kUnitUQCRows));

// Spellings seen in workbooks and on bills, tried after the labels, in this order. Other UQC
// codes are deliberately not aliases: "NOS" must stay a piece, not the bucket whose UQC it is.
struct Alias {
    // Must be in lower case: it is compared as it stands with a lowered key, so an entry "Kg"
    // could not match.
    std::string_view text;
    UnitUQC::Value value;
};

constexpr std::array<Alias, 31> kAliases{{
    {"pcs", UnitUQC::piece},      {"piece", UnitUQC::piece},       {"pieces", UnitUQC::piece},
    {"nos", UnitUQC::piece},      {"number", UnitUQC::piece},      {"pack", UnitUQC::pack},
    {"packet", UnitUQC::pack},    {"pac", UnitUQC::pack},          {"box", UnitUQC::box},
    {"carton", UnitUQC::carton},  {"ctn", UnitUQC::carton},        {"kg", UnitUQC::kilogram},
    {"kgs", UnitUQC::kilogram},   {"kilogram", UnitUQC::kilogram}, {"g", UnitUQC::gram},
    {"gm", UnitUQC::gram},        {"gram", UnitUQC::gram},         {"ltr", UnitUQC::liter},
    {"liter", UnitUQC::liter},    {"litre", UnitUQC::liter},       {"ml", UnitUQC::milliliter},
    {"mlt", UnitUQC::milliliter}, {"milliliter", UnitUQC::milliliter},
    {"doz", UnitUQC::dozen},      {"dozen", UnitUQC::dozen},       {"pair", UnitUQC::pair},
    {"pairs", UnitUQC::pair},     {"btl", UnitUQC::bottle},        {"bottle", UnitUQC::bottle},
    {"bag", UnitUQC::bag},        {"set", UnitUQC::set},
}};

const UnitUQCRow& rowOf(UnitUQC value) { return kUnitUQCRows[value.index()]; }

}  // namespace

std::string_view UnitUQC::name() const { return rowOf(*this).name; }
std::string_view UnitUQC::label() const { return rowOf(*this).label; }
std::string_view UnitUQC::uqc() const { return rowOf(*this).uqc; }
// The row holds the bare enum value; UnitCategory's constructor converts it on return.
UnitCategory UnitUQC::category() const { return rowOf(*this).category; }

std::string UnitUQC::toString() const {
    return std::string(label()) + " (" + std::string(uqc()) + ")";
}

const std::vector<UnitUQC>& UnitUQC::values() {
    // Built on the first call and then shared by reference; UnitUQCHelper walks this same list.
    static const std::vector<UnitUQC> all = EnumTable::allValues<UnitUQC>(kUnitUQCRows);
    return all;
}

UnitUQC UnitUQC::fromLabel(std::string_view text) {
    // Lowered here because the alias texts are compared byte for byte; the label pass ignores case
    // by itself. For example, " KGS " becomes "kgs", equals no label, and is then found among the
    // aliases as kilogram.
    const std::string key = TextUtil::toLower(TextUtil::trim(text));
    // Labels go first, so an alias added later cannot take over a text that is already some unit's
    // label.
    if (auto byLabel = EnumTable::firstMatch<UnitUQC>(
            kUnitUQCRows, [&](const UnitUQCRow& row) { return TextUtil::equalsIgnoreCase(row.label, key); }))
        return *byLabel;
    for (const Alias& alias : kAliases)
        if (alias.text == key) return alias.value;
    // Blank text ends here too, since no label and no alias is empty. The result is the same oth
    // that the label "Other" gives, so a caller cannot tell unknown text from a chosen Other.
    return oth;
}

std::optional<std::string> UnitUQC::fromLabelToUqc(std::string_view text) {
    const UnitUQC unit = fromLabel(text);
    // Covers text that matched nothing as well as the label "Other" itself. By contrast "nos"
    // gives "PCS", because its alias makes it a piece.
    if (unit == oth) return std::nullopt;
    return std::string(unit.uqc());
}

std::ostream& operator<<(std::ostream& out, UnitUQC value) { return out << value.toString(); }

}  // namespace qv
