/*
 * Runs one work function per file, on several threads when asked, and prints the results in input
 * order. It also builds the CSV and one-line JSON records that the batch formats print. Workers
 * take the next file index from a shared atomic counter and store the text or error message in
 * that file's own Outcome slot, so no two threads write the same slot. Nothing is written to out
 * or err until all threads have joined.
 */
#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/json_writer.h"
#include "core/number_format.h"

namespace dirov::cli {

int RunBatch(const std::vector<std::string>& files, unsigned jobs,
             const std::function<std::string(const std::string&)>& work, const std::string& header,
             std::ostream& out, std::ostream& err) {
    // hardware_concurrency may return 0, hence the max with 1. jobs is then capped at the file
    // count: 8 jobs for 3 files start 3 threads, and an empty file list gives 0 and takes the
    // single-thread path.
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = std::min<unsigned>(jobs, static_cast<unsigned>(files.size()));
    struct Outcome {
        std::string text;
        std::optional<std::string> error;
    };
    std::vector<Outcome> outcomes(files.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // next++ hands each index to exactly one worker, and a worker stops at the first index
        // past the end.
        for (std::size_t k = next++; k < files.size(); k = next++) {
            try {
                outcomes[k].text = work(files[k]);
            } catch (const std::exception& e) {
                outcomes[k].error = e.what();
            }
        }
    };
    if (jobs <= 1) {
        worker();
    } else {
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < jobs; ++t) threads.emplace_back(worker);
        for (std::thread& t : threads) t.join();
    }
    // The header is written even when every file fails.
    out << header;
    int status = 0;
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (outcomes[k].error) {
            err << "dirovazider-cli: " << files[k] << ": " << *outcomes[k].error << "\n";
            status = 1;
        } else {
            out << outcomes[k].text;
        }
    }
    return status;
}

namespace {

// A field is quoted only when it holds a comma, quote, CR or newline, and inner quotes are
// doubled: a"b,c becomes "a""b,c".
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string number(double v) { return core::formatRoundTrip(v); }

}  // namespace

std::string SummaryCsvHeader() {
    return "file,date,fringes,points,peak_to_valley_waves,rms_waves,strehl,tilt_waves,"
           "tilt_angle_deg,defocus_waves,astigmatism_waves,astigmatism_angle_deg,coma_waves,"
           "coma_angle_deg,spherical_waves,best_fit_conic,rms_fit_waves";
}

std::string SummaryCsvRow(const std::string& file, const AnalysisSummary& s,
                          const std::string& date) {
    std::string row = csvField(file) + "," + csvField(date) + "," + std::to_string(s.fringes) +
                      "," + std::to_string(s.points);
    for (double v : {s.peakToValleyWaves, s.rmsWaves, s.strehl, s.tilt.waves, s.tilt.angleDeg,
                     s.defocusWaves, s.astigmatism.waves, s.astigmatism.angleDeg, s.coma.waves,
                     s.coma.angleDeg, s.sphericalWaves})
        row += "," + number(v);
    // An empty field stands for an absent best-fit conic or RMS of fit, which keeps every row at
    // the header's 17 columns.
    row += "," + (s.bestFitConic ? core::formatRoundTrip(*s.bestFitConic) : std::string());
    row += "," + (s.rmsFitWaves ? number(*s.rmsFitWaves) : std::string());
    return row;
}

std::string SummaryJsonLine(const std::string& file, const AnalysisSummary& summary,
                            bool residuals) {
    std::ostringstream out;
    {
        // The second argument selects the one-line form that batch.h promises for each record.
        JsonWriter w(out, true);
        WriteJson(w, summary, residuals, file);
    }
    return out.str();
}

}  // namespace dirov::cli
