// hiscore_seed FILE [BOARD_OFFSET] < entries
//
// Writes a hiscore table file, as a finished game writes it, from lines of
//   SCORE NAME [ROW,COLUMN,KIND,LEVEL]...
// one record each (NAME is UTF-8 without blanks; the n-th line gets replay
// number n - 1). Cells are board cells; the offset is the board's growth at
// the window size the game will run with (0 at 480 x 480).
#include "foundation/utf.hpp"
#include "player_data/hiscore_table.hpp"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include "tools/tool_main/tool_main.hpp"

namespace {

constexpr char usage[] = "usage: hiscore_seed FILE [BOARD_OFFSET] < entries\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    if (args.operands.empty() || args.operands.size() > 2)
        throw tools::bad_command_line();
    // The board grows at most three times.
    const std::int32_t offset =
        args.operands.size() == 2 ? tools::command_line_number<std::int32_t>("the board offset", args.operands[1], 0, 3)
                                  : 0;
    // As much as a hiscore file may hold: more are no records of one table.
    std::istringstream entries(tools::read_standard_input(max_hiscore_file_bytes));
    hiscore_table table;
    std::string line;
    std::int32_t index = 0;
    while (std::getline(entries, line)) {
        std::istringstream in(line);
        std::int32_t score = 0;
        std::string name;
        if (!(in >> score >> name))
            continue;
        hiscore_entry entry;
        entry.file_index = index++;
        entry.name = utf8_to_wstring(name);
        std::string tower;
        while (in >> tower) {
            tower_entry t;
            char c1 = 0, c2 = 0, c3 = 0;
            std::istringstream tin(tower);
            if (!(tin >> t.row >> c1 >> t.col >> c2 >> t.type >> c3 >> t.upgrade) || c1 != ',' || c2 != ',' ||
                c3 != ',') {
                std::fprintf(stderr, "hiscore_seed: not a tower: %s\n", tower.c_str());
                return 1;
            }
            // The game reads a stored cell back with the offset added: a cell
            // that would then leave 32 bits is one no game can hold.
            if (t.row > INT32_MAX - offset || t.col > INT32_MAX - offset) {
                std::fprintf(stderr, "hiscore_seed: the board offset carries this tower's cell past %d: %s\n",
                             INT32_MAX, tower.c_str());
                return 1;
            }
            t.row += offset;
            t.col += offset;
            entry.towers.push_back(t);
        }
        table.insert(score, entry);
    }
    tools::write_output(args.operands[0], table.write(offset));
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool("hiscore_seed", usage, "", argc, argv, tool_main);
}
