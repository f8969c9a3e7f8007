#pragma once
// What most online tests share: a loopback server as the configured server,
// a fresh settings folder, and short time-outs.
#include <chrono>
#include <filesystem>
#include <memory>

#include "online/server.hpp"
#include "platform/folders.hpp"
#include "tests/online/loopback_server.hpp"
#include "tests/support/test_support.hpp"

namespace test_online {

class scoped_online_settings {
public:
    scoped_online_settings()
    {
        platform::reset_folders();
        online::reset_server_address();
        online::set_server_address("");
        online::request_limits l;
        l.connect_timeout = std::chrono::milliseconds(2000);
        l.total_timeout = std::chrono::milliseconds(5000);
        online::set_limits(l);
    }
    ~scoped_online_settings()
    {
        online::reset_server_address();
        online::set_limits({});
        platform::reset_folders();
    }
    void use(const loopback_server& server) { online::set_server_address(server.address()); }
    std::filesystem::path settings() const { return platform::to_path(get_settings_folder()); }

private:
    test_support::scoped_data_home home_;
};

} // namespace test_online
