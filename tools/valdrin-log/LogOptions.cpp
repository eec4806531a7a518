/*
 * Turns the argument list into LogOptions through a table of rules. Each known option either sets
 * a boolean member or hands the following argument to a store function that checks and keeps it,
 * and any other argument is the single input file. Once the whole list is read, a consistency
 * check refuses combinations that cannot run together. Parsing stops at the first error and leaves
 * a one-line text for the caller to print. The usage text lists the same options as the rule table
 * and is written separately from it.
 */
#include "LogOptions.h"

#include <algorithm>
#include <string_view>

#include "StreamRow.h"
#include "base/IntegerValue.h"

namespace valdrin {

namespace {
bool allDigits(const std::string& s)
{
    // Empty text is refused, so "" is not a count; signs, spaces and separators are refused too,
    // leaving only a plain run of digits.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// HH:MM:SS as typed into the three time edits (digits only, as their key filter allows).
bool validRecall(const std::string& text)
{
    // Needs two colons with digits on all three sides: "7:05:00" passes, "07:05" fails for want of
    // a second colon, and "1:2:3:4" fails because its last part, "3:4", holds a colon. Widths and
    // ranges of the parts are not checked here.
    const auto first = text.find(':');
    // When the first colon is missing, npos is carried over, so the one test below covers both
    // misses.
    const auto second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos)
        return false;
    return allDigits(text.substr(0, first)) && allDigits(text.substr(first + 1, second - first - 1)) &&
           allDigits(text.substr(second + 1));
}
} // namespace

const char* logUsage()
{
    // Printed by the caller for --help; the options listed here are those of kOptions.
    return "usage: valdrin-log [options] [INPUT]\n"
           "Decodes a meter's frames as the window does and records them into the reading table.\n"
           "INPUT: raw serial bytes as the meter sends them (default: standard input); with --usb,\n"
           "HID input reports, one a line, as hex byte pairs, the report ID first.\n"
           "  --family zentor|teskar|brevast   frame family (default zentor)\n"
           "  --usb                INPUT holds USB reports (zentor or teskar)\n"
           "  --decimal SEP        decimal separator of value texts (default: the locale's)\n"
           "  --json               one JSON object per decoded frame on standard output\n"
           "  --no-repeat          record only readings that differ from the one before\n"
           "  --limit N            row limit of the table\n"
           "  --upper N            upper limit N, checked\n"
           "  --lower N            lower limit N, checked\n"
           "  --recall HH:MM:SS    stamp recorded readings from this start time ...\n"
           "  --interval N         ... N seconds apart (with --recall)\n"
           "  --switch NAME        check a variant switch: IFMorvane, IFBrevast or IFDornel\n"
           "  --load FILE          load a table file before INPUT (text adds rows, XML replaces them)\n"
           "  --output FILE        save the table at the end (.xml: XML data packet, else text)\n"
           "  --port DEVICE        read a live serial device (2400 8N1) until interrupted\n"
           "  --reconnect          a --port or --hid device that goes away is opened again every second\n"
           "  --hid PATH           read a live USB cable (/dev/hidraw*) until interrupted; the cable's log\n"
           "                       (arrival, removal, read errors, configuration report) goes to standard\n"
           "                       error as \"valdrin-log: hid: LINE\"\n"
           "  --verbose            with --hid: also the log's line of every input report with meter bytes\n"
           "  --stream FILE        append each recorded row to FILE at once (.csv, .jsonl, - for stdout)\n"
           "  --capture FILE       append what --port or --hid reads to FILE, to replay as INPUT\n"
           "  --list               list COM1..COM4 and HID devices, why one cannot be opened (--json: one JSON document)\n"
           "  --help               print this text and exit\n"
           "Without --json one line goes to standard error at the end: \"N frames, M rows, E errors\".\n"
           "Exit status: 0 at the end of input or on SIGINT/SIGTERM; 2 with a one-line message on\n"
           "bad arguments, an input or device that cannot be opened, or a failed load or save.\n";
}

namespace {

// The options that take a value: each checks the value (the option as given is named
// in the message of a refused one) and stores it; false with error set when refused.
using StoreValue = bool (*)(LogOptions& o, const std::string& option, const std::string& value, std::string& error);

bool storeFamily(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    // Matched exactly and case-sensitively; a refused value leaves family at its default or at the
    // value of an earlier --family.
    if (v != "zentor" && v != "teskar" && v != "brevast") {
        error = "unknown family '" + v + "' (zentor, teskar or brevast)";
        return false;
    }
    o.family = v;
    return true;
}

bool storeLimit(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    int32_t n = 0;
    // Zero is accepted; a negative number, or a text tryIntegerValue does not take, is refused.
    if (!tryIntegerValue(v, n) || n < 0) {
        error = "--limit needs a row count, not '" + v + "'";
        return false;
    }
    o.limit = n;
    return true;
}

// --upper N and --lower N: N a whole number of display counts, kept as typed.
template <std::optional<std::string> LogOptions::*field>
bool storeDisplayCounts(LogOptions& o, const std::string& option, const std::string& v, std::string& error)
{
    // The parsed n is dropped: it only proves the text is an integer, and the option keeps the
    // text.
    int32_t n = 0;
    if (!tryIntegerValue(v, n)) {
        error = option + " needs a whole number of display counts, not '" + v + "'";
        return false;
    }
    o.*field = v;
    return true;
}

bool storeRecall(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    if (!validRecall(v)) {
        error = "--recall needs a start time HH:MM:SS, not '" + v + "'";
        return false;
    }
    o.recall = v;
    return true;
}

bool storeInterval(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    // Digits only, so neither a sign nor a fraction passes; the text is kept unconverted, and
    // consistent() does not require --recall alongside it.
    if (!allDigits(v)) {
        error = "--interval needs whole seconds, not '" + v + "'";
        return false;
    }
    o.interval = v;
    return true;
}

bool storeStream(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    // Uses the same extension test RowStream::open uses to pick the format, so every stored stream
    // name maps to a format.
    if (!rowFormatOf(v)) {
        error = "--stream needs a file ending in .csv or .jsonl, or -, not '" + v + "'";
        return false;
    }
    o.stream = v;
    return true;
}

bool storeSwitch(LogOptions& o, const std::string&, const std::string& v, std::string& error)
{
    if (v != "IFMorvane" && v != "IFBrevast" && v != "IFDornel") {
        error = "unknown switch '" + v + "' (IFMorvane, IFBrevast or IFDornel)";
        return false;
    }
    // Switches accumulate: each --switch adds one entry, and the same name given twice is stored
    // twice.
    o.switches.push_back(v);
    return true;
}

// Any text: a decimal separator, a file or device name.
template <std::optional<std::string> LogOptions::*field>
bool storeText(LogOptions& o, const std::string&, const std::string& v, std::string&)
{
    // No check at all and the error stays untouched; a later use of the same option replaces the
    // earlier value.
    o.*field = v;
    return true;
}

// An option of the command line: one that takes a value stores it, one without sets a flag.
struct OptionRule {
    std::string_view name;
    // Set for options that take a value; null for flags.
    StoreValue store;
    // The bool member a flag sets; null for options that take a value. Every entry sets exactly
    // one of store and flag, which parseLogOptions relies on when it calls store without a null
    // check.
    bool LogOptions::*flag;
};

// Looked up by exact name, so abbreviations and --name=value forms are unknown options; --help and
// -h share one flag.
constexpr OptionRule kOptions[] = {
    {"--family", storeFamily, nullptr},
    {"--usb", nullptr, &LogOptions::usb},
    {"--json", nullptr, &LogOptions::json},
    {"--no-repeat", nullptr, &LogOptions::noRepeat},
    {"--decimal", storeText<&LogOptions::decimal>, nullptr},
    {"--limit", storeLimit, nullptr},
    {"--upper", storeDisplayCounts<&LogOptions::upper>, nullptr},
    {"--lower", storeDisplayCounts<&LogOptions::lower>, nullptr},
    {"--recall", storeRecall, nullptr},
    {"--interval", storeInterval, nullptr},
    {"--switch", storeSwitch, nullptr},
    {"--load", storeText<&LogOptions::load>, nullptr},
    {"--output", storeText<&LogOptions::output>, nullptr},
    {"--list", nullptr, &LogOptions::list},
    {"--port", storeText<&LogOptions::port>, nullptr},
    {"--hid", storeText<&LogOptions::hid>, nullptr},
    {"--reconnect", nullptr, &LogOptions::reconnect},
    {"--verbose", nullptr, &LogOptions::verbose},
    {"--stream", storeStream, nullptr},
    {"--capture", storeText<&LogOptions::capture>, nullptr},
    {"--help", nullptr, &LogOptions::help},
    {"-h", nullptr, &LogOptions::help},
};

const OptionRule* findOption(std::string_view name)
{
    // A linear walk over the table, once for each argument.
    for (const OptionRule& rule : kOptions)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

// The options that cannot go together.
bool consistent(const LogOptions& o, std::string& error)
{
    // Run only after the whole list is read, so options may come in any order; the first conflict
    // found is the one reported.
    if (o.usb && o.family == "brevast") {
        error = "--usb reads zentor or teskar reports, not brevast";
        return false;
    }
    if (o.port && o.hid) {
        error = "--port and --hid cannot be used together";
        return false;
    }
    if (o.reconnect && !o.port && !o.hid) {
        error = "--reconnect opens a --port or --hid device again; give one of them";
        return false;
    }
    if (o.verbose && !o.hid) {
        error = "--verbose tells the report lines of a --hid cable; give --hid";
        return false;
    }
    if (o.list && (o.input || o.port || o.hid || o.stream || o.capture)) {
        error = "--list reads no input and records nothing";
        return false;
    }
    return true;
}

} // namespace

std::optional<LogOptions> parseLogOptions(const std::vector<std::string>& args, std::string& error)
{
    LogOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The if-initializer keeps rule in scope for the else-if branches: a flag is set here, and
        // a known rule without a flag takes a value.
        if (const OptionRule* rule = findOption(a); rule && rule->flag) {
            o.*(rule->flag) = true;
        } else if (rule) {
            // The option is the last argument, so there is nothing to hand to store.
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return std::nullopt;
            }
            // ++i consumes the value, so it is never read as an option or input even when it
            // starts with a dash, as "--stream -" needs.
            if (!rule->store(o, a, args[++i], error))
                return std::nullopt;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + a + " (see valdrin-log --help)";
            return std::nullopt;
        } else if (o.input) {
            error = "only one input file may be given";
            return std::nullopt;
        } else {
            o.input = a;
        }
    }
    // --help does not skip this check, so --help together with conflicting options still fails.
    if (!consistent(o, error))
        return std::nullopt;
    return o;
}

} // namespace valdrin
