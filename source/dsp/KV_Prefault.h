#pragma once

#include <armadillo>

#include <cstddef>

// Memory for the audio thread is touched when it is set up (zeroed), so that no page is first
// written while processing. kv_prefault maps the pages of a fresh block in one call instead of
// one page fault per page (MADV_POPULATE_WRITE; where the system lacks it, zeroing faults them
// in as before), which is most of what setting up an instance costs. Only whole pages inside
// the block are touched; the contents are not changed. For set-up code, not the audio thread.
void kv_prefault (void* block, std::size_t bytes) noexcept;

// c.set_size (rows), with the memory pre-faulted when it is newly allocated; the contents are
// left as they are (for storage that a flush zeroes next anyway).
template <typename T>
void kv_sized (arma::Col<T>& c, arma::uword rows)
{
    if (c.n_elem != rows)
    {
        c.set_size (rows);
        kv_prefault (c.memptr(), sizeof (T) * rows);
    }
}

template <typename T>
void kv_sized (arma::Mat<T>& m, arma::uword rows, arma::uword cols)
{
    if (m.n_rows != rows || m.n_cols != cols)
    {
        m.set_size (rows, cols);
        kv_prefault (m.memptr(), sizeof (T) * rows * cols);
    }
}

// c.zeros (rows), with the memory pre-faulted when it is newly allocated.
template <typename T>
void kv_zeros (arma::Col<T>& c, arma::uword rows)
{
    kv_sized (c, rows);
    c.zeros();
}

// m.zeros (rows, cols), likewise.
template <typename T>
void kv_zeros (arma::Mat<T>& m, arma::uword rows, arma::uword cols)
{
    kv_sized (m, rows, cols);
    m.zeros();
}
