#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace lumbra_test
{
/** Points HOME at a new temporary folder (and unsets XDG_CONFIG_HOME) for its lifetime, so that
    a program run by hand (the gallery, the benchmarks) that builds a product writes its
    configuration there and not into the user's real maker folder. The folder is removed
    afterwards; the previous environment comes back. Not for use while other threads read the
    environment. */
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
        {
            const char* value = std::getenv (name);
            m_saved.push_back ({name, value != nullptr, value != nullptr ? value : ""});
        }
        m_home.getFile().createDirectory();
        ::setenv ("HOME", m_home.getFile().getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedTemporaryHome()
    {
        for (const auto& s : m_saved)
            if (s.present)
                ::setenv (s.name, s.value.c_str(), 1);
            else
                ::unsetenv (s.name);
        m_home.getFile().deleteRecursively();
    }

    ScopedTemporaryHome (const ScopedTemporaryHome&) = delete;
    ScopedTemporaryHome& operator= (const ScopedTemporaryHome&) = delete;

private:
    struct Saved
    {
        const char* name;
        bool present;
        std::string value;
    };
    std::vector<Saved> m_saved;
    juce::TemporaryFile m_home;
};
} // namespace lumbra_test
