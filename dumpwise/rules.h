// Rule rows, the two built-in rule tables and the rule handlers.
#pragma once

#include <cstddef>
#include <string_view>

#include "dumpwise/text_view.h"

namespace dumpwise {

struct DumpRule;

// A handler gets the start of one dump line and the output; it writes its commands
// (LF between them, none at the end) and returns how many characters it consumed
// from the line start (0 when the pass simply goes on with the next line).
using RuleHandler = std::size_t (*)(const TextView& text, std::size_t line, OutputWriter& out,
                                    const DumpRule& rule);

// How a key pair behaves (see rule_pair).
enum PairFlags : int {
    kPairStopAtLineEnd = 1,  // value and partner also stop at LF
    kPairNoEmptyLine = 2,    // a missing partner writes nothing more
};

struct DumpRule {
    const char* key;
    int compare_length;  // 0 ends a table
    RuleHandler handler;
    const char* word = nullptr;  // partner word, command word or search word of the handler
    int param = 0;               // table number, filter size or pair flags
};

extern const DumpRule settings_rules[];
extern const DumpRule table_rules[];
extern const DumpRule pass_through_rule;

// Value rules.
std::size_t rule_ignore(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_pass_through(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_table_marker(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_keep_decoding(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_agc_enable(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_preset_length(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_pair(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_agc(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_swa(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_ipfunc(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_filter(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_imode(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_data_hex(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_ip_address(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_bracket_value(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_colon_value(const TextView&, std::size_t, OutputWriter&, const DumpRule&);

// Character rules.
std::size_t rule_prefix_suffix(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_single_char(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_vi_head_foot(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_symbology(const TextView&, std::size_t, OutputWriter&, const DumpRule&);
std::size_t rule_check(const TextView&, std::size_t, OutputWriter&, const DumpRule&);

}  // namespace dumpwise
