#pragma once

// X's auto-repeat, read in the order that lets a held key go up between two repeats. A client
// that has not asked for detectable auto-repeat gets each repeat of a held key as a release and a
// press of the same key code and time, which the server writes one after the other; a client that
// reads the release before the press has come in takes it for the key let go.
//
// The program exports recv, recvmsg and poll (the entries libxcb reads and waits for its
// connections with) and follows the stream of every connection to the X server from its setup
// on. While a SplitRepeats lives, on the connection of the client that made its window (the one
// whose resource IDs, from the setup, the window's ID is of), the press of such a pair of the
// window's stays in the kernel's socket buffer: a read gives the client the bytes up to the end
// of the release and no further (EAGAIN when the release is all it has had), until the client is
// back in its event loop: a poll of this program's (the host's run loop, which serves the
// plug-in's descriptors) on that connection. The release has then been handled, and the press
// comes at the loop's next turn. A wait of libxcb's own for input (a reply the client needs)
// gets the press at once, as nothing else would come to it; a wait to write only writes. The
// descriptor stays readable throughout, so nothing waits for the press to come. Other clients'
// connections (this program's own) are only followed. A server that sends no release between
// repeats (a client with detectable auto-repeat) has nothing to split.

namespace lumbra_host::testing
{
class SplitRepeats
{
public:
    explicit SplitRepeats (unsigned long window);
    ~SplitRepeats();

    SplitRepeats (const SplitRepeats&) = delete;
    SplitRepeats& operator= (const SplitRepeats&) = delete;

    // Presses held back behind their release so far.
    static int pressesHeldBack();
};
} // namespace lumbra_host::testing
