#include "dictionary/character_entities.h"

namespace varnel_private {

// The engine's own rows, then the ISO 8859-1 and the special character
// entities of HTML 4.01. No name is the beginning of another.
const std::array<CharacterEntity, kCharacterEntityCount> kCharacterEntities = {{
    {"endl", u"\r\n"},     {"tab", u"\t"},        {"cr", u"\r"},         {"lf", u"\n"},
    {"nbsp", u"\u00A0"},   {"iexcl", u"\u00A1"},  {"cent", u"\u00A2"},   {"pound", u"\u00A3"},
    {"curren", u"\u00A4"}, {"yen", u"\u00A5"},    {"brvbar", u"\u00A6"}, {"sect", u"\u00A7"},
    {"uml", u"\u00A8"},    {"copy", u"\u00A9"},   {"ordf", u"\u00AA"},   {"laquo", u"\u00AB"},
    {"not", u"\u00AC"},    {"shy", u"\u00AD"},    {"reg", u"\u00AE"},    {"macr", u"\u00AF"},
    {"deg", u"\u00B0"},    {"plusmn", u"\u00B1"}, {"sup2", u"\u00B2"},   {"sup3", u"\u00B3"},
    {"acute", u"\u00B4"},  {"micro", u"\u00B5"},  {"para", u"\u00B6"},   {"middot", u"\u00B7"},
    {"cedil", u"\u00B8"},  {"sup1", u"\u00B9"},   {"ordm", u"\u00BA"},   {"raquo", u"\u00BB"},
    {"frac14", u"\u00BC"}, {"frac12", u"\u00BD"}, {"frac34", u"\u00BE"}, {"iquest", u"\u00BF"},
    {"Agrave", u"\u00C0"}, {"Aacute", u"\u00C1"}, {"Acirc", u"\u00C2"},  {"Atilde", u"\u00C3"},
    {"Auml", u"\u00C4"},   {"Aring", u"\u00C5"},  {"AElig", u"\u00C6"},  {"Ccedil", u"\u00C7"},
    {"Egrave", u"\u00C8"}, {"Eacute", u"\u00C9"}, {"Ecirc", u"\u00CA"},  {"Euml", u"\u00CB"},
    {"Igrave", u"\u00CC"}, {"Iacute", u"\u00CD"}, {"Icirc", u"\u00CE"},  {"Iuml", u"\u00CF"},
    {"ETH", u"\u00D0"},    {"Ntilde", u"\u00D1"}, {"Ograve", u"\u00D2"}, {"Oacute", u"\u00D3"},
    {"Ocirc", u"\u00D4"},  {"Otilde", u"\u00D5"}, {"Ouml", u"\u00D6"},   {"times", u"\u00D7"},
    {"Oslash", u"\u00D8"}, {"Ugrave", u"\u00D9"}, {"Uacute", u"\u00DA"}, {"Ucirc", u"\u00DB"},
    {"Uuml", u"\u00DC"},   {"Yacute", u"\u00DD"}, {"THORN", u"\u00DE"},  {"szlig", u"\u00DF"},
    {"agrave", u"\u00E0"}, {"aacute", u"\u00E1"}, {"acirc", u"\u00E2"},  {"atilde", u"\u00E3"},
    {"auml", u"\u00E4"},   {"aring", u"\u00E5"},  {"aelig", u"\u00E6"},  {"ccedil", u"\u00E7"},
    {"egrave", u"\u00E8"}, {"eacute", u"\u00E9"}, {"ecirc", u"\u00EA"},  {"euml", u"\u00EB"},
    {"igrave", u"\u00EC"}, {"iacute", u"\u00ED"}, {"icirc", u"\u00EE"},  {"iuml", u"\u00EF"},
    {"eth", u"\u00F0"},    {"ntilde", u"\u00F1"}, {"ograve", u"\u00F2"}, {"oacute", u"\u00F3"},
    {"ocirc", u"\u00F4"},  {"otilde", u"\u00F5"}, {"ouml", u"\u00F6"},   {"divide", u"\u00F7"},
    {"oslash", u"\u00F8"}, {"ugrave", u"\u00F9"}, {"uacute", u"\u00FA"}, {"ucirc", u"\u00FB"},
    {"uuml", u"\u00FC"},   {"yacute", u"\u00FD"}, {"thorn", u"\u00FE"},  {"yuml", u"\u00FF"},
    {"quot", u"\u0022"},   {"amp", u"\u0026"},    {"lt", u"\u003C"},     {"gt", u"\u003E"},
    {"OElig", u"\u0152"},  {"oelig", u"\u0153"},  {"Scaron", u"\u0160"}, {"scaron", u"\u0161"},
    {"Yuml", u"\u0178"},   {"circ", u"\u02C6"},   {"tilde", u"\u02DC"},  {"ensp", u"\u2002"},
    {"emsp", u"\u2003"},   {"thinsp", u"\u2009"}, {"zwnj", u"\u200C"},   {"zwj", u"\u200D"},
    {"lrm", u"\u200E"},    {"rlm", u"\u200F"},    {"ndash", u"\u2013"},  {"mdash", u"\u2014"},
    {"lsquo", u"\u2018"},  {"rsquo", u"\u2019"},  {"sbquo", u"\u201A"},  {"ldquo", u"\u201C"},
    {"rdquo", u"\u201D"},  {"bdquo", u"\u201E"},  {"dagger", u"\u2020"}, {"Dagger", u"\u2021"},
    {"permil", u"\u2030"}, {"lsaquo", u"\u2039"}, {"rsaquo", u"\u203A"}, {"euro", u"\u20AC"},
}};

}  // namespace varnel_private
