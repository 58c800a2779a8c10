#pragma once

// Stand-ins for the desktop's prompts and for the file system's content in the local-data and
// settings tests: a prompter that records what it is asked and lets the test answer, a zip
// writer that can write what a hostile packer would, and snapshots of folder trees.

#include "EditorTestSupport.h"
#include "desktop/Prompter.h"
#include "localdata/LocalDataWorker.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

namespace editor_test
{
/** Records every prompt. File requests and questions wait for the test's answer. */
struct RecordingPrompter : Prompter
{
    struct PendingFile
    {
        FileRequest request;
        FileChosen chosen;
    };
    struct PendingQuestion
    {
        Question question;
        Answered answered;
    };

    void chooseFile (const FileRequest& request, FileChosen chosen) override
    {
        files.push_back ({request, std::move (chosen)});
    }
    void showMessage (const Message& message) override { messages.push_back (message); }
    void ask (const Question& question, Answered answered) override
    {
        questions.push_back ({question, std::move (answered)});
    }

    /** The user picks a file in the last chooser (a default File: cancels). */
    void pick (const juce::File& file)
    {
        auto chosen = std::move (files.back().chosen);
        chosen (file);
    }
    /** The user answers the last question. */
    void answer (bool confirm)
    {
        auto answered = std::move (questions.back().answered);
        answered (confirm);
    }

    juce::StringArray messageTitles() const
    {
        juce::StringArray titles;
        for (const auto& m : messages)
            titles.add (m.title);
        return titles;
    }

    std::vector<PendingFile> files;
    std::vector<PendingQuestion> questions;
    std::vector<Message> messages;
};

/** Waits until every local-data job has run and its result has been handed over. */
inline bool waitForLocalData (int timeoutMs = 20000)
{
    return pumpUntil ([] { return LocalDataWorker::isIdle(); }, timeoutMs);
}

/** What a folder tree holds, read without following links: relative path -> content, "<dir>"
    or "-> target" for a link. */
using Tree = std::map<std::string, std::string>;

inline Tree snapshot (const juce::File& root)
{
    namespace fs = std::filesystem;
    Tree tree;
    const fs::path base (root.getFullPathName().toStdString());
    std::error_code error;
    if (!fs::exists (fs::symlink_status (base, error)))
        return tree;
    if (!fs::is_directory (fs::symlink_status (base)))
        return {{".", "<not a folder>"}};
    for (auto it = fs::recursive_directory_iterator (base, error); it != fs::recursive_directory_iterator(); ++it)
    {
        const auto relative = it->path().lexically_relative (base).string();
        const auto status = it->symlink_status();
        if (fs::is_symlink (status))
            tree[relative] = "-> " + fs::read_symlink (it->path()).string();
        else if (fs::is_directory (status))
            tree[relative] = "<dir>";
        else
        {
            std::ifstream in (it->path(), std::ios::binary);
            tree[relative] = std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

/** The names in a folder (not recursive). */
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
        names.add (entry.path().filename().string());
    names.sort (false);
    return names;
}

/** One entry of a hand-made zip package. */
struct ZipEntrySpec
{
    std::string name;
    std::string data;
    bool deflate = false;
    /** The declared (uncompressed) size; -1: the data's real size. */
    long long declaredSize = -1;
    /** Unix file type in the top four bits of the external attributes (0: none, 0xA: link). */
    unsigned unixType = 0;
    /** The declared CRC-32; -1: that of the data. */
    long long crc = -1;
};

/** Writes a zip file the way a packer would, including ones no honest packer writes. */
inline void writeZip (const juce::File& file, const std::vector<ZipEntrySpec>& entries)
{
    juce::MemoryOutputStream out, central;
    for (const auto& e : entries)
    {
        juce::MemoryBlock body;
        if (e.deflate)
        {
            juce::MemoryOutputStream compressed (body, false);
            juce::GZIPCompressorOutputStream z (compressed, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
            z.write (e.data.data(), e.data.size());
            z.flush();
        }
        else
        {
            body.append (e.data.data(), e.data.size());
        }
        const auto crc = e.crc >= 0 ? (juce::uint32)e.crc
                                    : (juce::uint32)::crc32 (0, reinterpret_cast<const Bytef*> (e.data.data()),
                                                             (uInt)e.data.size());
        const auto size = (juce::uint32) (e.declaredSize >= 0 ? e.declaredSize : (long long)e.data.size());
        const auto offset = (juce::uint32)out.getPosition();
        const auto method = (juce::uint16) (e.deflate ? 8 : 0);

        out.writeInt (0x04034b50);
        out.writeShort (20);
        out.writeShort (0);
        out.writeShort ((short)method);
        out.writeShort (0);
        out.writeShort (0x21);
        out.writeInt ((int)crc);
        out.writeInt ((int)body.getSize());
        out.writeInt ((int)size);
        out.writeShort ((short)e.name.size());
        out.writeShort (0);
        out.write (e.name.data(), e.name.size());
        out.write (body.getData(), body.getSize());

        central.writeInt (0x02014b50);
        central.writeShort (0x031e); // made by Unix
        central.writeShort (20);
        central.writeShort (0);
        central.writeShort ((short)method);
        central.writeShort (0);
        central.writeShort (0x21);
        central.writeInt ((int)crc);
        central.writeInt ((int)body.getSize());
        central.writeInt ((int)size);
        central.writeShort ((short)e.name.size());
        central.writeShort (0);
        central.writeShort (0);
        central.writeShort (0);
        central.writeShort (0);
        central.writeInt ((int)((e.unixType << 28) | (0644u << 16)));
        central.writeInt ((int)offset);
        central.write (e.name.data(), e.name.size());
    }
    const auto centralOffset = (int)out.getPosition();
    out.write (central.getData(), central.getDataSize());
    out.writeInt (0x06054b50);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort ((short)entries.size());
    out.writeShort ((short)entries.size());
    out.writeInt ((int)central.getDataSize());
    out.writeInt (centralOffset);
    out.writeShort (0);
    file.replaceWithData (out.getData(), out.getDataSize());
}

/** The entry names of a zip file, in order. */
inline juce::StringArray zipEntryNames (const juce::File& file)
{
    juce::ZipFile zip (file);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    return names;
}
} // namespace editor_test
