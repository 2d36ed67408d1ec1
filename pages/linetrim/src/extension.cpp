/*
 * Turns a short trim table of calibration and collected values into a longer one. ExtendTrimPoints
 * picks a record by point count and extension type, fits a polynomial to the record's range of
 * points, and MergePositive sets values of that polynomial between the user's own points. A
 * mirrored extension fills the table up to eight points this way and then reflects them into
 * fifteen; eight points given at the start skip the fit.
 */
#include "linetrim/linetrim.h"

#include <cmath>

namespace linetrim {

namespace {

// One record of an extension table: the fit range (first point d, e points),
// the polynomial's degree m, and the points inserted into each interval of
// the fit range.
struct Record {
    // d + e must not exceed the point count the record is filed under, and inserted needs e - 1
    // entries, one for each gap between the fitted points. The fit and the merge index by them
    // without a check.
    int d;
    int e;
    int m;
    std::vector<int> inserted;
};

const Record* RecordOf(int n, Extension type) {
    // Count plus insertions comes to 11 for three and four points and to 15 from five points on,
    // for example 9 + 6 = 15.
    static const std::map<int, Record> kPositive{
        {3, {0, 3, 2, {5, 3}}},           {4, {0, 4, 3, {3, 2, 2}}},          {5, {0, 5, 4, {2, 3, 3, 2}}},
        {6, {0, 6, 5, {2, 2, 2, 2, 1}}},  {7, {0, 7, 5, {2, 1, 1, 1, 1, 2}}}, {8, {0, 8, 5, {1, 1, 1, 1, 1, 1, 1}}},
        {9, {2, 7, 5, {1, 1, 1, 1, 1, 1}}}, {10, {2, 7, 5, {1, 1, 1, 1, 1, 0}}}, {11, {2, 7, 5, {0, 1, 1, 1, 1, 0}}},
        {12, {5, 7, 5, {0, 1, 1, 1, 0, 0}}}, {13, {6, 7, 5, {0, 0, 1, 1, 0, 0}}},
    };
    // Each entry must come to eight points, the number MergeMirror reads: 5 + (1 + 1 + 1 + 0) = 8.
    static const std::map<int, Record> kMirrored{
        {3, {0, 3, 2, {3, 2}}},          {4, {0, 4, 3, {2, 1, 1}}},          {5, {0, 5, 4, {1, 1, 1, 0}}},
        {6, {0, 6, 5, {0, 1, 1, 0, 0}}}, {7, {0, 7, 5, {0, 0, 1, 0, 0, 0}}},
    };
    const auto& table = type == Extension::Positive ? kPositive : kMirrored;
    const auto it = table.find(n);
    return it == table.end() ? nullptr : &it->second;
}

// Horner's scheme from the highest power down: a = {1, 2, 3}, m = 2, x = 2 gives 3, then 2 + 2 * 3
// = 8, then 1 + 2 * 8 = 17.
double Evaluate(const std::array<double, 6>& a, int m, double x) {
    double p = a[static_cast<std::size_t>(m)];
    for (int k = m - 1; k >= 0; --k) p = a[static_cast<std::size_t>(k)] + x * p;
    return p;
}

// The user's points with the fitted points between them.
ExtendedTable MergePositive(const std::vector<double>& x, const std::vector<double>& y, int n, const Record& r,
                            const std::array<double, 6>& a) {
    ExtendedTable out;
    for (int i = 0; i < n; ++i) {
        out.calibration.push_back(x[static_cast<std::size_t>(i)]);
        out.collected.push_back(y[static_cast<std::size_t>(i)]);
        const int j = i - r.d;   // the interval that starts at point i
        // Points outside the fit range are kept, but nothing is inserted after them; e fitted
        // points have e - 1 intervals, so j ends at e - 2.
        if (j < 0 || j > r.e - 2 || i + 1 >= n) continue;
        // An interval from 0 to 6 with five insertions has the step 6 / (5 + 1) = 1 and yields 1
        // to 5; the next round adds the 6 itself.
        const double step = (x[static_cast<std::size_t>(i + 1)] - x[static_cast<std::size_t>(i)]) /
                            (r.inserted[static_cast<std::size_t>(j)] + 1);
        double position = x[static_cast<std::size_t>(i)];
        for (int k = 0; k < r.inserted[static_cast<std::size_t>(j)]; ++k) {
            position += step;
            out.calibration.push_back(position);
            out.collected.push_back(Evaluate(a, r.m, position));
        }
    }
    return out;
}

// Eight positive points mirrored through the first one into fifteen.
ExtendedTable MergeMirror(const ExtendedTable& positive) {
    const std::vector<double>& k = positive.calibration;
    const std::vector<double>& w = positive.collected;
    ExtendedTable out;
    out.calibration.assign(15, 0.0);
    out.collected.assign(15, 0.0);
    for (std::size_t j = 0; j < 8; ++j) {
        out.calibration[7 + j] = k[j];
        out.collected[7 + j] = w[j];
    }
    // Running sums of the absolute steps make the lower half fall away from the first point
    // whichever way the upper half runs: collected 4, 5, 7 puts 3 at index 6 and 1 at index 5.
    double dk = 0, dw = 0;
    for (std::size_t j = 1; j <= 7; ++j) {
        dk += std::fabs(k[j - 1] - k[j]);
        dw += std::fabs(w[j - 1] - w[j]);
        out.calibration[7 - j] = k[0] - dk;
        out.collected[7 - j] = w[0] - dw;
    }
    return out;
}

}  // namespace

std::array<double, 6> FitPolynomial(const std::vector<double>& x, const std::vector<double>& y, int m) {
    std::array<double, 6> a{};
    const std::size_t p = std::min(x.size(), y.size());
    if (m < 0 || m > 5 || p == 0) return a;
    // Centred on the mean of x for a well-conditioned system, then expanded
    // back to powers of x itself.
    double mean = 0;
    for (std::size_t i = 0; i < p; ++i) mean += x[i];
    mean /= static_cast<double>(p);
    const int size = m + 1;
    std::array<std::array<double, 7>, 6> g{};   // normal equations with the right-hand side in column size
    for (std::size_t i = 0; i < p; ++i) {
        const double t = x[i] - mean;
        std::array<double, 11> power{};
        power[0] = 1;
        // The normal equations need powers up to 2m, at most 10 with m held to 5, which just fits
        // the eleven entries.
        for (int k = 1; k <= 2 * m; ++k) power[static_cast<std::size_t>(k)] = power[static_cast<std::size_t>(k - 1)] * t;
        for (int r = 0; r < size; ++r) {
            for (int c = 0; c < size; ++c) g[r][c] += power[static_cast<std::size_t>(r + c)];
            g[r][size] += power[static_cast<std::size_t>(r)] * y[i];
        }
    }
    // Gauss-Jordan elimination with row pivoting: each column is cleared above and below its
    // pivot, so no back substitution is needed afterwards.
    for (int c = 0; c < size; ++c) {
        int pivot = c;
        for (int r = c + 1; r < size; ++r)
            if (std::fabs(g[r][c]) > std::fabs(g[pivot][c])) pivot = r;
        if (g[pivot][c] == 0.0) return a;   // the points cannot carry this degree
        std::swap(g[c], g[pivot]);
        for (int r = 0; r < size; ++r) {
            if (r == c) continue;
            const double f = g[r][c] / g[c][c];
            for (int k = c; k <= size; ++k) g[r][k] -= f * g[c][k];
        }
    }
    std::array<double, 6> b{};   // coefficients of (x - mean)
    for (int c = 0; c < size; ++c) b[static_cast<std::size_t>(c)] = g[c][size] / g[c][c];
    // (x - mean)^k = sum over j of C(k, j) x^j (-mean)^(k - j)
    for (int k = 0; k < size; ++k) {
        // The binomial is carried from term to term: for k = 2 it runs 1, 2, 1, so with mean 3 and
        // b = 1 the terms are 9, -6 and 1, that is x^2 - 6x + 9.
        double binomial = 1;
        for (int j = 0; j <= k; ++j) {
            if (j > 0) binomial = binomial * (k - j + 1) / j;
            a[static_cast<std::size_t>(j)] += b[static_cast<std::size_t>(k)] * binomial * std::pow(-mean, k - j);
        }
    }
    return a;
}

std::optional<ExtendedTable> ExtendTrimPoints(const std::vector<double>& x, const std::vector<double>& y, int n,
                                              Extension type) {
    // Every record's fit range ends within n, so this check also covers the iterators below.
    if (static_cast<int>(x.size()) < n || static_cast<int>(y.size()) < n) return std::nullopt;
    if (type == Extension::Mirrored && n == 8) {
        // Eight points need no fit: each is mirrored as it stands.
        ExtendedTable out;
        out.calibration.assign(15, 0.0);
        out.collected.assign(15, 0.0);
        for (std::size_t j = 0; j < 8; ++j) {
            out.calibration[7 + j] = x[j];
            out.collected[7 + j] = y[j];
        }
        // Index 7 already holds the first point, so j starts at 1: x[1] = 10 stands at index 8 and
        // -10 at index 6.
        for (std::size_t j = 1; j <= 7; ++j) {
            out.calibration[7 - j] = -x[j];
            out.collected[7 - j] = -y[j];
        }
        return out;
    }
    const Record* r = RecordOf(n, type);
    if (r == nullptr) return std::nullopt;
    const std::vector<double> fx(x.begin() + r->d, x.begin() + r->d + r->e);
    const std::vector<double> fy(y.begin() + r->d, y.begin() + r->d + r->e);
    const std::array<double, 6> a = FitPolynomial(fx, fy, r->m);
    ExtendedTable positive = MergePositive(x, y, n, *r, a);
    if (type == Extension::Positive) return positive;
    return MergeMirror(positive);
}

}  // namespace linetrim
