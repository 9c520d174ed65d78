// The build itself: discovery, the manifest, the two phases of parallel jobs, stale outputs
// and contact sheets. main.cpp only parses the command line.
#include "build.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <set>

#include "checks.h"
#include "contact_sheet.h"
#include "level_maps.h"
#include "manifest.h"
#include "recipes.h"
#include "common/thread_pool.h"

namespace assetgen {
namespace {

// The error_code overload reports a failed removal without throwing. This matters in a job's catch
// handler, where a second exception would escape before the first was recorded.
void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

// Each phase hashes its jobs in parallel, then runs the stale ones in parallel. An exception from
// a job becomes an entry in report.errors while the rest of its phase carries on, but errors keep
// the next phase and the contact sheets from starting. The manifest links runs: it holds each
// job's hash and outputs, which decide what is stale and what has to be deleted.
BuildReport runBuild(const BuildOptions& opt) {
  const auto started = std::chrono::steady_clock::now();
  BuildReport report;
  Context ctx;
  ctx.content = fs::absolute(opt.content).lexically_normal();
  ctx.out = fs::absolute(opt.out).lexically_normal();
  // A trailing slash leaves an empty filename, and parent_path() would then strip only the slash:
  // "/a/out/" would put packs in "/a/out/packs" rather than beside the output in "/a/packs".
  if (ctx.out.filename().empty()) ctx.out = ctx.out.parent_path();
  ctx.packs = ctx.out.parent_path() / "packs";
  ctx.work = ctx.out.parent_path() / ".assetgen";
  std::error_code ec;
  if (!fs::is_directory(ctx.content, ec)) {
    report.errors.push_back({ctx.content.string(), "no content folder"});
    return report;
  }
  fs::create_directories(ctx.out);

  std::vector<RecipeError> errors;
  JobList jobs = discoverJobs(ctx.content, errors);
  // Ids are the manifest's keys, so they have to be unique. The set also shows below which
  // manifest entries no longer have a job.
  std::set<std::string> ids;
  for (const auto& j : jobs)
    if (!ids.insert(j.id).second) errors.push_back({j.origin, "two recipes build " + j.id});

  const fs::path manifestFile = ctx.out / ".assetgen-manifest.json";
  Manifest manifest(ctx.out);
  if (!opt.force) manifest.load(manifestFile);
  // Outputs of jobs that are gone (a recipe entry was removed) go too, before anything is built,
  // so a speech pack never zips a recording that no longer belongs to it.
  std::vector<std::string> gone;
  for (const auto& [id, e] : manifest.entries())
    if (!ids.count(id)) {
      for (const auto& [path, size] : e.outputs) removeQuietly(manifest.absolute(path));
      // Ids are collected here and forgotten after the loop, so the entries do not change while
      // they are being iterated.
      gone.push_back(id);
    }
  for (const auto& id : gone) manifest.forget(id);

  std::mutex mu;
  bool contactSourcesRan = false;
  for (int phase = 0; phase <= 1; ++phase) {
    std::vector<Job*> todo;
    for (auto& j : jobs)
      if (j.phase == phase) todo.push_back(&j);
    std::vector<std::string> hashes(todo.size());
    // Not a vector<bool>: its elements share bytes, so threads writing neighbouring slots would
    // race.
    std::vector<char> stale(todo.size(), 0);
    runParallel(todo.size(), opt.threads, [&](size_t i) {
      try {
        // If hashing throws, the hash stays empty and stale stays 0, so the job is reported but
        // not run.
        hashes[i] = todo[i]->hash(ctx);
        stale[i] = !manifest.upToDate(todo[i]->id, hashes[i]);
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(mu);
        errors.push_back({todo[i]->origin, e.what()});
      }
    });
    std::vector<size_t> run;
    for (size_t i = 0; i < todo.size(); ++i)
      if (stale[i] && !hashes[i].empty()) run.push_back(i);
    // Heavy jobs get the lowest indexes, so that a long one need not start last while other
    // threads stand idle. Equal weights keep their discovery order.
    std::stable_sort(run.begin(), run.end(), [&](size_t a, size_t b) { return todo[a]->weight > todo[b]->weight; });
    runParallel(run.size(), opt.threads, [&](size_t k) {
      Job& job = *todo[run[k]];
      // Declared outside the try so that the handler can delete the files. It is still empty when
      // run() itself throws.
      std::vector<fs::path> outputs;
      try {
        outputs = job.run(ctx);
        // Checking decodes whole files, so it happens before the lock is taken and can overlap
        // with other jobs. From the lock on, the manifest, the report and contactSourcesRan are
        // shared between threads.
        for (const auto& p : outputs) checkOutput(p);
        std::lock_guard<std::mutex> lock(mu);
        // Outputs this job wrote last time and no longer writes are removed.
        if (const auto it = manifest.entries().find(job.id); it != manifest.entries().end())
          for (const auto& [path, size] : it->second.outputs)
            if (std::find(outputs.begin(), outputs.end(), manifest.absolute(path)) == outputs.end())
              removeQuietly(manifest.absolute(path));
        // Recorded only once every output has passed its check, under the hash taken before the
        // job ran.
        manifest.record(job.id, hashes[run[k]], outputs);
        report.rebuilt.push_back(job.id);
        if (job.id.rfind("sheet:", 0) == 0 || job.id.rfind("picture:", 0) == 0 || job.id.rfind("levels:", 0) == 0)
          contactSourcesRan = true;
        if (opt.verbose) std::fprintf(stderr, "assetgen: built %s\n", job.id.c_str());
      } catch (const std::exception& e) {
        for (const auto& p : outputs) removeQuietly(p);  // never leave an output that failed its check
        std::lock_guard<std::mutex> lock(mu);
        // Without its entry the failed job cannot pass for up to date in the next run.
        manifest.forget(job.id);
        errors.push_back({job.origin, e.what()});
      }
    });
    // Saved even after errors, so the jobs that did succeed need not be built again next time.
    manifest.save(manifestFile);
    // Errors from discovery and duplicate ids count here too: phase 0 still runs, but phase 1 does
    // not.
    if (!errors.empty()) break;  // a later phase depends on this one
  }

  if (!opt.contact.empty() && errors.empty()) {
    std::vector<fs::path> sheets, pictures, controls, levels;
    for (const auto& [id, e] : manifest.entries()) {
      // The substr offsets are the prefix lengths: 6 for "sheet:", 8 for "picture:" and 7 for
      // "levels:". So "sheet:Assets/ui" becomes Assets/ui below the output folder, the base path
      // that writeSheetContact() extends with .json and .png.
      if (id.rfind("sheet:", 0) == 0) sheets.push_back(ctx.out / id.substr(6));
      if (id.rfind("picture:", 0) == 0) pictures.push_back(ctx.out / id.substr(8));
      // The racing controls and panels get a sheet of their own.
      if (id.rfind("picture:", 0) == 0 && id.find("/Games/") != std::string::npos && id.find("/UI/") != std::string::npos)
        controls.push_back(pictures.back());
      if (id.rfind("levels:", 0) == 0) levels.push_back((ctx.out / id.substr(7)).parent_path());
    }
    // A missing sheet forces a redraw even if no job ran, so a deleted or newly chosen contact
    // folder is filled without a rebuild.
    bool missing = !fs::exists(opt.contact / "contact-pictures.png", ec) && !pictures.empty();
    for (const auto& s : sheets) missing = missing || !fs::exists(opt.contact / ("contact-" + s.filename().string() + ".png"), ec);
    if (contactSourcesRan || missing) {
      try {
        for (const auto& s : sheets) writeSheetContact(s, opt.contact);
        writePictureContact(pictures, "pictures", opt.contact);
        if (!controls.empty()) writePictureContact(controls, "racing-controls", opt.contact);
        writeLevelMaps(levels, opt.contact);
      } catch (const std::exception& e) {
        errors.push_back({"contact sheets", e.what()});
      }
    }
    for (const auto& job : jobs) {
      if (!job.contact) continue;
      const fs::path file = opt.contact / job.contactName;
      // A job's own contact file is kept only if the job did not run this time and the file is
      // still there.
      if (std::find(report.rebuilt.begin(), report.rebuilt.end(), job.id) == report.rebuilt.end() && fs::exists(file, ec))
        continue;
      try {
        job.contact(file);
      } catch (const std::exception& e) {
        errors.push_back({job.origin, e.what()});
      }
    }
  }

  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  report.jobs = jobs.size();
  report.errors = std::move(errors);
  return report;
}

}  // namespace assetgen
