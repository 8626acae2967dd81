// Start Scan on an encrypted backup: the password dialog answered through the modal hook, a
// wrong password told and asked again, Cancel, the kinds of the unlocked backup, Recover of its
// pictures as plain copies, and its decrypted files gone after Back.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame_idevice_backup.h"
#include "backup_encryption.h"
#include "demo_backups.h"
#include "domain/domain_unlock.h"
#include "domain/kind_records.h"
#include "domain/kind_table.h"
#include "gui_support.h"
#include "temp_dir.h"
#include "thread/job_group.h"
#include "window/base/dh_word_button.h"
#include "window/content/dh_password_dialog.h"
#include "window/content/dh_recovery_kind_window.h"
#include "window/content/dh_recovery_list_window.h"
#include "window/content/dh_tree_ctrl.h"
#include "window/content/xy_grid.h"

using namespace guitest;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// Types the next password into each password dialog (Cancel once they run out) and accepts
// every other dialog, recording what was shown.
class PasswordTyper : public wxModalDialogHook {
public:
    explicit PasswordTyper(std::vector<std::string> passwords) : passwords_(std::move(passwords)) {
        Register();
    }
    ~PasswordTyper() override { Unregister(); }

    int asked = 0;
    bool masked = true;
    std::vector<std::string> messages;
    std::string folder;  // answer of a folder chooser

protected:
    int Enter(wxDialog* dialog) override {
        if (auto* password = dynamic_cast<DhPasswordDialog*>(dialog)) {
            ++asked;
            masked = masked && password->GetPasswordCtrl()->HasFlag(wxTE_PASSWORD);
            if (passwords_.empty()) return wxID_CANCEL;
            password->GetPasswordCtrl()->SetValue(wxString::FromUTF8(passwords_.front()));
            passwords_.erase(passwords_.begin());
            return wxID_OK;
        }
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            messages.push_back(box->GetMessage().utf8_string());
        }
        if (auto* chooser = dynamic_cast<wxDirDialog*>(dialog)) {
            chooser->wxDirDialogBase::SetPath(folder);
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    std::vector<std::string> passwords_;
};

class UnlockTest : public ::testing::Test {
protected:
    UnlockTest() : runtime_("XDG_RUNTIME_DIR", runtimeDir_.Path().c_str()) {}

    void SetUp() override {
        testsupport::WriteDemoBackups(root_.Path());
        window_ = std::make_unique<MainWindowFixture>(user_, root_);
        list_ = window_->frame->GetListWindow();
        kind_ = window_->frame->GetKindWindow();
        ASSERT_TRUE(PumpUntil([&] { return !list_->GetDevices().empty(); }));
        for (size_t i = 0; i < list_->GetDevices().size(); ++i) {
            if (std::string(list_->GetDevices()[i]->backup->backupPath)
                    .find(testsupport::kDemoEncryptedBackup) != std::string::npos) {
                row_ = static_cast<int>(i);
            }
        }
        ASSERT_GE(row_, 0);
    }

    void PressScan() {
        list_->GetGrid()->SelectRow(row_);
        wxCommandEvent event(wxEVT_BUTTON, 0);
        event.SetEventObject(list_->GetScanButton());
        list_->GetScanButton()->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    // Shows kind, ticks every item and presses Recover; the typer answers the folder chooser.
    void RecoverAll(TreeCtrlIcon_Kind kind) {
        kind_->GetTree()->SelectItem(kind_->GetKindItem(kind));
        ASSERT_TRUE(PumpUntil([&] {
            const wxGrid* view = kind_->GetCurrentView();
            return view != nullptr && view->IsShown() && view->GetNumberRows() > 0 &&
                   kind_->GetBackButton()->IsEnabled();
        }));
        kind_->GetCheckAll()->SetValue(true);
        wxCommandEvent toggled(wxEVT_CHECKBOX, kKindCheckAllId);
        toggled.SetInt(1);
        kind_->GetEventHandler()->ProcessEvent(toggled);
        wxCommandEvent press(wxEVT_BUTTON, kKindRecoverButtonId);
        press.SetEventObject(kind_->GetRecoverButton());
        kind_->GetRecoverButton()->GetEventHandler()->ProcessEvent(press);
        EXPECT_TRUE(PumpUntil([&] { return kind_->GetRemainingUnits() == 0; }));
        PumpEvents();
    }

    // Entries of the private folders of unlocked backups.
    size_t PlainFiles() const {
        const std::string base = runtimeDir_.Path() + "libark-plain";
        size_t count = 0;
        if (!std::filesystem::exists(base)) return 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
            if (entry.is_regular_file()) ++count;
        }
        return count;
    }

    TempDir runtimeDir_;
    testsupport::ScopedEnv runtime_;
    TempDir user_;
    TempDir root_;
    TempDir out_;
    std::unique_ptr<MainWindowFixture> window_;
    DhRecoveryListWindow* list_ = nullptr;
    DhRecoveryKindWindow* kind_ = nullptr;
    int row_ = -1;
};

TEST_F(UnlockTest, CancelReturnsToTheList) {
    PasswordTyper typer({});
    PressScan();
    EXPECT_EQ(1, typer.asked);
    EXPECT_TRUE(typer.masked);
    EXPECT_TRUE(typer.messages.empty());
    EXPECT_TRUE(list_->IsShown());
    EXPECT_FALSE(kind_->IsShown());
}

TEST_F(UnlockTest, AnUnlockThatCannotStartIsTold) {
    JobGroup::RefuseStartsForTest(1);
    PasswordTyper typer({testsupport::kDemoPassword});
    PressScan();
    EXPECT_EQ(1, typer.asked);
    EXPECT_EQ(std::vector<std::string>{"This backup cannot be unlocked."}, typer.messages);
    EXPECT_TRUE(list_->IsShown());
    EXPECT_TRUE(list_->IsEnabled()) << "the page is open to input again";
}

TEST_F(UnlockTest, WrongPasswordIsToldThenTheRightOneOpensKindsAndRecoversPlainPictures) {
    PasswordTyper typer({"not it", testsupport::kDemoPassword});
    typer.folder = out_.Path() + "pics";
    testsupport::MakeDirs(typer.folder);
    PressScan();
    ASSERT_TRUE(PumpUntil([&] { return kind_->IsShown() && kind_->GetBackButton()->IsEnabled(); }));
    EXPECT_EQ(2, typer.asked);
    ASSERT_EQ(1u, typer.messages.size());
    EXPECT_EQ("The password is wrong. Please try again.", typer.messages[0]);
    EXPECT_FALSE(list_->IsShown());

    Device* device = kind_->GetDevice();
    ASSERT_NE(nullptr, device);
    // Every kind of the sample content arrived, as from the plain backup.
    const int expected[] = {8, 6, 5, 1, 4, 10, 5, 3, 2, 7, 1};
    for (int kind = 0; kind < kDeviceKindCount; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(expected[kind], static_cast<int>(KindOf(kind).Count(*device)));
    }

    const PhotoList* photos = device->cameraRoll.get();
    ASSERT_NE(nullptr, photos);
    RecoverAll(TreeCtrlIcon_CameraRoll);
    EXPECT_EQ(1u, typer.messages.size()) << "nothing failed";

    // The copies are the decrypted pictures (the library's tests hold those to the originals).
    // Once copied and drawn, no picture's plaintext is left; the kinds' databases stay.
    EXPECT_EQ(photos->size(), testsupport::SnapshotFolder(typer.folder).size());
    for (const auto& photo : *photos) {
        const std::string name = photo->file_name.utf8_string();
        SCOPED_TRACE(name);
        EXPECT_EQ(0u, photo->path.utf8_string().find(runtimeDir_.Path()));
        EXPECT_FALSE(std::filesystem::exists(photo->path.utf8_string()));
        const PlainFileUse use(device->backup, photo->path);
        ASSERT_TRUE(use.IsReadable());
        EXPECT_EQ(ReadFile(photo->path.utf8_string()), ReadFile(typer.folder + "/" + name));
    }
    EXPECT_GT(PlainFiles(), 0u);

    // The messages report with its picture attachment copied beside it, in plain.
    typer.folder = out_.Path() + "messages";
    testsupport::MakeDirs(typer.folder);
    RecoverAll(TreeCtrlIcon_Messages);
    EXPECT_EQ(1u, typer.messages.size()) << "nothing failed";
    EXPECT_NE(std::string::npos, ReadFile(typer.folder + "/Messages.html").find("Sofia Marin"));
    const auto copies = testsupport::SnapshotFolder(typer.folder + "/Messages_files");
    ASSERT_EQ(1u, copies.size());
    EXPECT_EQ("IMG_2201.PNG", copies.begin()->first);
    EXPECT_EQ(0u, copies.begin()->second.rfind("\x89PNG", 0)) << "a plain picture, not ciphertext";

    wxCommandEvent back(wxEVT_BUTTON, kKindBackButtonId);
    back.SetEventObject(kind_->GetBackButton());
    kind_->GetBackButton()->GetEventHandler()->ProcessEvent(back);
    PumpEvents();
    EXPECT_TRUE(list_->IsShown());
    EXPECT_EQ(0u, PlainFiles()) << "decrypted files outlived Back";

    // The same backup again in this run: no second password.
    PressScan();
    ASSERT_TRUE(PumpUntil([&] { return kind_->IsShown(); }));
    EXPECT_EQ(2, typer.asked);
}

}  // namespace
