/*
 * Builds the command for a child program, either as separate words or as one shell line. Both
 * forms start from the same word list, the emulator's words followed by the program, so they
 * cannot differ in what they run.
 */
#include "tests/support/KVChildProgram.h"

#ifndef KV_TEST_EMULATOR
#define KV_TEST_EMULATOR ""
#endif

namespace korvane::test {

namespace {

// The emulator's command as the build names it: a list of words separated by ';'.
std::vector<std::string> emulatorWords()
{
    std::vector<std::string> words;
    const std::string list = KV_TEST_EMULATOR;
    std::string::size_type start = 0;
    // Empty stretches give no word, so "a;;b" yields a and b. After the last word start becomes
    // size + 1, which ends the loop.
    while (start <= list.size())
    {
        std::string::size_type end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            words.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A single quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
// added and the text reopened: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
    {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

std::vector<std::string> programCommand(const std::string& program)
{
    std::vector<std::string> words = emulatorWords();
    words.push_back(program);
    return words;
}

std::string programShellCommand(const std::string& program)
{
    std::string command;
    for (const std::string& word : programCommand(program))
    {
        if (!command.empty())
            command += ' ';
        command += shellQuoted(word);
    }
    return command;
}

} // namespace korvane::test
