// The toolkit's base library is initialised once for the whole run; no window is ever made.
#include <gtest/gtest.h>
#include <wx/init.h>

#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The program looks for its data beside its executable: present the test as run from there.
    std::string program = std::string(QUILLMARK_STAGE_DIR) + "/app_tests";
    argv[0] = &program[0];
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk()) return 1;
    return RUN_ALL_TESTS();
}
