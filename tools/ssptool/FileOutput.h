#pragma once
// Reading whole files, and writing outputs so that a failure never leaves a half-written file:
// each output is first written under a temporary name in its own folder and renamed over its
// final name only when every output is complete.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole content of a file. Throws ToolError with the reason when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path &path);

class StagedOutputs {
public:
    StagedOutputs() = default;
    ~StagedOutputs(); // removes whatever was staged and not committed
    StagedOutputs(const StagedOutputs &) = delete;
    StagedOutputs &operator=(const StagedOutputs &) = delete;

    // An output file holding bytes, readable as a new file would be (mode 0666 less the umask),
    // or with the mode of the file it replaces.
    void AddBytes(const std::filesystem::path &finalPath, const uint8_t *data, size_t size);
    // An output file that grows piece by piece: Append after Begin, then Finish.
    void BeginFile(const std::filesystem::path &finalPath);
    void Append(const uint8_t *data, size_t size);
    // Copies size bytes of source into the file being written; throws when source holds fewer.
    void AppendFileContents(const std::filesystem::path &source, uint64_t size);
    uint64_t Written() const { return written_; }
    void FinishFile();
    // A copy of source with source's permission bits.
    void AddCopy(const std::filesystem::path &finalPath, const std::filesystem::path &source);
    // A symbolic link to target. False, with nothing staged, when links cannot be made there.
    bool AddSymlink(const std::filesystem::path &finalPath, const std::filesystem::path &target);

    // Renames every staged output over its final name, in the order they were added. Throws
    // ToolError, with nothing renamed, when a final name is a folder; when a rename fails
    // nevertheless, the outputs renamed before it stay in place.
    void Commit();

private:
    struct Staged {
        std::string temp;
        std::filesystem::path final;
    };
    int createTemp(const std::filesystem::path &finalPath, std::string &tempName);
    void finishFd(int fd, const std::filesystem::path &finalPath, unsigned mode);

    std::vector<Staged> staged_;
    int fd_ = -1; // the file of BeginFile
    std::filesystem::path current_;
    uint64_t written_ = 0;
};
