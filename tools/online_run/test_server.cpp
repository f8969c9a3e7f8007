// The game's web server as the online tests play it, on 127.0.0.1 at a free
// port, answering by path:
//   GET  /products/varnholt/statistics.php?guid=...  the version file
//   GET  /products/varnholt/web_logo.svg             the logo
//   POST /products/varnholt/hiscore_record.php       "ok\n", or nothing ever
//                                                    with --stall-upload
//   anything else                                    404
// Every raw request is written to the log folder as request_<n>.txt.
//
//   varnholt_test_server --version FILE --logo FILE --log DIR --port-file FILE [--stall-upload 1]
//
// It writes its port to the port file once it listens and runs until it gets
// SIGTERM or SIGINT.
#include "tests/online/loopback_server.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include "tools/tool_main/tool_main.hpp"

namespace {

std::atomic<bool> stop{false};

void on_signal(int)
{
    stop = true;
}

// A reply with the whole file, read anew for each request (a script may write
// the version file once the server's port is known); a file that cannot be
// read is said on stderr and answered with 500.
test_online::reply file_reply(const std::string& path)
{
    try {
        return test_online::http_reply(200, tools::read_input(path));
    } catch (const std::exception& e) {
        tools::report_failure("varnholt_test_server", e.what());
        return test_online::http_reply(500, "<html>cannot be read</html>");
    }
}

bool asks_for(const std::string& request, const std::string& method, const std::string& path)
{
    return request.rfind(method + " " + path, 0) == 0;
}

constexpr char usage[] =
    "usage: varnholt_test_server --version FILE --logo FILE --log DIR --port-file FILE [--stall-upload 1]\n";

} // namespace

static int tool_main(const tools::arguments& args)
{
    std::string version_file, logo_file, log_dir, port_file;
    bool stall_upload = false;
    if (!args.operands.empty())
        throw tools::bad_command_line();
    for (const auto& [key, value] : args.options) {
        if (key == "--version")
            version_file = value;
        else if (key == "--logo")
            logo_file = value;
        else if (key == "--log")
            log_dir = value;
        else if (key == "--port-file")
            port_file = value;
        else if (key == "--stall-upload")
            stall_upload = value == "1";
    }
    if (log_dir.empty() || port_file.empty())
        throw tools::bad_command_line();
    std::filesystem::create_directories(log_dir);
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);

    int count = 0;
    test_online::loopback_server server([&](const std::string& request) {
        std::string error;
        if (!tools::write_output(log_dir + "/request_" + std::to_string(++count) + ".txt", request, error))
            tools::report_failure("varnholt_test_server", error);
        if (asks_for(request, "GET", "/products/varnholt/statistics.php?guid="))
            return file_reply(version_file);
        if (asks_for(request, "GET", "/products/varnholt/web_logo.svg "))
            return file_reply(logo_file);
        if (asks_for(request, "POST", "/products/varnholt/hiscore_record.php "))
            return stall_upload ? test_online::reply{"", true} : test_online::http_reply(200, "ok\n");
        return test_online::http_reply(404, "<html>not here</html>");
    });
    // Written whole at once: a script waits for the file to be there.
    tools::write_output(port_file, std::to_string(server.port()) + "\n");
    while (!stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}

int main(int argc, char** argv)
{
    return tools::run_tool("varnholt_test_server", usage,
                           "--version= --logo= --log= --port-file= --stall-upload=", argc, argv, tool_main);
}
