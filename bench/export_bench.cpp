// Export figures: 3,000 conversations with 200,000 messages to Messages.html (every tenth a group
// with senders, one message in forty with a reaction, one in fifty with a 200 KB picture copied
// beside the report), and 2,000 photos of
// 3 MB copied next to cp of the same files. Each part runs in its own process so that its peak
// memory is its own. Arguments: [conversations messages photos photo_megabytes].
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "domain/device.h"
#include "domain/domain_export.h"
#include "domain/export_obj.h"
#include "domain/kind_records.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

long PeakKb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string MakeFolder(const char* pattern) {
    std::string path = std::string("/tmp/") + pattern + "XXXXXX";
    return mkdtemp(&path[0]) != nullptr ? path : std::string();
}

constexpr int kGroupEvery = 10;
constexpr int kReactionEvery = 40;
constexpr int kAttachmentEvery = 50;
constexpr size_t kPictureBytes = 200 << 10;

// The backed-up pictures the messages point at.
std::vector<std::string> WritePictures(const std::string& folder, int count) {
    mkdir(folder.c_str(), 0755);
    std::vector<char> bytes(kPictureBytes, 'p');
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/" + std::to_string(i));
        FILE* file = std::fopen(paths.back().c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return paths;
}

int ExportMessages(int conversations, int messages, const std::string& out) {
    const std::vector<std::string> pictures =
        WritePictures(out + "-pictures", messages / kAttachmentEvery + 1);
    Device device;
    device.messages = std::make_unique<SmsList>();
    SmsList& list = *device.messages;
    for (int c = 0; c < conversations; ++c) {
        auto* sms = new Sms;
        sms->another = wxString::Format("Contact %d", c);
        sms->phone = wxString::Format("+1 555 %07d", c);
        sms->group = c % kGroupEvery == 0;
        list.emplace_back(sms);
    }
    MessageReaction reaction;
    reaction.kind = "love";
    reaction.sender = "+1 555 0000001";
    reaction.senderName = "Contact 1";
    for (int m = 0; m < messages; ++m) {
        auto* message = new Message;
        message->text =
            wxString::Format("Message %d: see you at 7 <3 & bring the \"tickets\", it's on me", m);
        message->date = "2015-01-01 10:00:00";
        message->type = m % 2;
        message->sender = "+1 555 0000002";
        message->senderName = "Contact 2";
        if (m % kReactionEvery == 0) message->reactions.push_back(reaction);
        if (m % kAttachmentEvery == 0) {
            MessageAttachment picture;
            picture.fileName = "IMG_0001.JPG";  // one name for all: every copy takes a free one
            picture.mimeType = "image/jpeg";
            picture.path = pictures[static_cast<size_t>(m / kAttachmentEvery)];
            message->attachments.push_back(picture);
        }
        list[m % conversations]->messages.push_back(message);
    }
    const long beforeKb = PeakKb();
    auto* obj = new ExportObj;
    obj->output_dir = out;
    obj->kind = TreeCtrlIcon_Messages;
    obj->device = &device;
    for (int c = 0; c < conversations; ++c) obj->rows.push_back(c);
    const Clock::time_point start = Clock::now();
    DomainExport::ExportData(obj);
    const double took = Seconds(start);
    struct stat st;
    stat((out + "/Messages.html").c_str(), &st);
    std::printf("messages: %d conversations, %d messages, %zu pictures of %zu KB -> Messages.html "
                "%.1f MB in %.2f s\n",
                conversations, messages, pictures.size(), kPictureBytes >> 10,
                st.st_size / 1048576.0, took);
    std::printf("messages: peak memory %.1f MB (records alone %.1f MB)\n", PeakKb() / 1024.0,
                beforeKb / 1024.0);
    return 0;
}

int CopyPhotos(int photos, int megabytes, const std::string& work) {
    const std::string source = work + "/backup";
    const std::string out = work + "/out";
    const std::string cpOut = work + "/cp";
    for (const std::string& folder : {source, out, cpOut}) mkdir(folder.c_str(), 0755);
    std::vector<char> bytes(static_cast<size_t>(megabytes) << 20);
    Device device;
    device.cameraRoll = std::make_unique<PhotoList>();
    PhotoList& list = *device.cameraRoll;
    for (int i = 0; i < photos; ++i) {
        for (size_t b = 0; b < bytes.size(); b += 4096) bytes[b] = static_cast<char>(i + b);
        const std::string path = source + "/" + std::to_string(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        auto* photo = new Photo;
        photo->path = path;
        photo->file_name = wxString::Format("IMG_%04d.JPG", i);
        list.emplace_back(photo);
    }
    std::system("sync");
    const double total = static_cast<double>(photos) * megabytes;
    auto* obj = new ExportObj;
    obj->output_dir = out;
    obj->kind = TreeCtrlIcon_CameraRoll;
    obj->device = &device;
    for (int i = 0; i < photos; ++i) obj->rows.push_back(i);
    Clock::time_point start = Clock::now();
    DomainExport::ExportData(obj);
    const double exportTook = Seconds(start);
    std::system("sync");
    start = Clock::now();
    const std::string cp = "cp " + source + "/* " + cpOut + "/";
    std::system(cp.c_str());
    const double cpTook = Seconds(start);
    std::printf(
        "photos: %d x %d MB: export %.2f s (%.0f MB/s), cp %.2f s (%.0f MB/s), ratio %.2f\n",
        photos, megabytes, exportTook, total / exportTook, cpTook, total / cpTook,
        exportTook / cpTook);
    std::printf("photos: peak memory %.1f MB\n", PeakKb() / 1024.0);
    return 0;
}

template <typename Part>
void RunAlone(Part part) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) std::exit(part());
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int conversations = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int messages = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int photos = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int megabytes = argc > 4 ? std::atoi(argv[4]) : 3;
    // The exporters find template.html beside the program.
    std::string program = std::string(QUILLMARK_STAGE_DIR) + "/export_bench";
    argv[0] = &program[0];
    wxInitializer toolkit(argc, argv);
    const std::string work = MakeFolder("quillmark-export-bench-");
    RunAlone([&] { return ExportMessages(conversations, messages, work); });
    std::system(("rm -rf " + work + "-pictures").c_str());
    RunAlone([&] { return CopyPhotos(photos, megabytes, work); });
    std::system(("rm -rf " + work).c_str());
    return 0;
}
