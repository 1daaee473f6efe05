// Names for the cases of parameterised tests. Without them GoogleTest prints
// a case as its raw bytes (heap pointers among them), and CTest's test
// names change from build to build.
#pragma once
#include <cctype>
#include <ostream>
#include <string>

// The description's letters and digits, its words joined by '_' and cut at
// a word end after 48 characters: "call with too few arguments" becomes
// call_with_too_few_arguments.
inline std::string caseName(const char *description)
{
    std::string name;
    bool gap = false;
    for (const char *c = description ? description : ""; *c != '\0'; ++c)
    {
        if (std::isalnum(static_cast<unsigned char>(*c)))
        {
            if (gap && !name.empty())
            {
                if (name.size() >= 48)
                    break;
                name += '_';
            }
            name += *c;
            gap = false;
        }
        else
        {
            gap = true;
        }
    }
    return name;
}
