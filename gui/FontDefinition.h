// Reader of ".nqf" system font definitions: key = value lines with "//"
// remarks, gathered into named groups between braces (a name line, then a
// line beginning with "{"); a header "name : base" starts as a copy of the
// earlier group base. Only the top level and its groups are kept: that is
// all a font definition has.
#pragma once
#include <map>
#include <string>
#include <vector>

struct FontDefinition
{
    std::map<std::string, std::string> values;
    std::map<std::string, std::map<std::string, std::string>> groups;
};

FontDefinition readFontDefinition(const std::vector<unsigned char> &data);
