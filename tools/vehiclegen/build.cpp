/*
 * Builds the resource tree in stages: pictures, start points, thumbnail sheet and contact sheet,
 * each skipped when a hash kept in the manifest shows its inputs are unchanged. Pictures come
 * first because the home rectangles they yield feed the placement and the thumbnail sheet. Every
 * later stage needs a record for each vehicle, so a single failed vehicle ends the run after the
 * pictures. The other two entry points only read the tree or a drawing: they take no lock and save
 * no manifest.
 */
#include "build.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "catalog.h"
#include "checks.h"
#include "contact_sheet.h"
#include "manifest.h"
#include "menu_sheet.h"
#include "placer.h"
#include "rules.h"
#include "standin.h"
#include "common/thread_pool.h"
#include "vehicle.h"

namespace vehiclegen {
namespace {

// Bump when what the tool makes of the same inputs changes.
constexpr const char* kToolVersion = "vehiclegen-3";

std::string vehicleHash(const VehicleSpec& s) {
  Hasher h;
  h.add(kToolVersion).add(s.id).add(int64_t{s.pieces}).add(s.fixedText);
  for (int k : s.order) h.add(int64_t{k});
  if (s.fixedPicture) h.add(describe(*s.fixedPicture));
  h.add(describe(s.shadowDelta));
  bool real = false;
  const std::string text = drawingText(s, real);
  h.add(real ? "drawing" : "stand-in").add(text);
  return h.hex();
}

// A failed delete is ignored; the throwing overload would end the whole build in runBuild's catch
// block.
void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Files the previous build wrote for an entry and this one did not.
void removeStale(const fs::path& out, const Outputs& before, const Outputs& now) {
  // If the last build wrote a.png and b.png and this one only a.png, b.png is deleted. An empty
  // `now` deletes everything recorded, which is how runBuild clears a vehicle that is gone.
  std::set<std::string> keep;
  for (const auto& [p, size] : now.files) keep.insert(p);
  for (const auto& [p, size] : before.files)
    if (!keep.count(p)) removeQuietly(out / p);
}

// Takes the start points placed last time; false when any layout is missing or unreadable.
bool reuse(const std::map<std::string, std::string>& placed, std::vector<NamedLayout>& layouts) {
  // Results collect here first, so a failure halfway leaves `layouts` with its home rectangles,
  // which placeStarts then works from.
  std::vector<NamedLayout> got;
  for (const auto& l : layouts) {
    const auto it = placed.find(l.id);
    if (it == placed.end()) return false;
    std::string why;
    auto layout = parseLayout(it->second, why);
    if (!layout) return false;
    got.push_back({l.id, std::move(*layout)});
  }
  layouts = std::move(got);
  return true;
}

// Shortens a drawing's path for messages: from /w, /w/content/a.svg becomes content/a.svg. A
// drawing outside the current directory would begin with "..", so its path is given as it stands.
// The empty test must come before begin() is read.
fs::path displayPath(const VehicleSpec& s) {
  std::error_code ec;
  const fs::path rel = fs::relative(s.drawing, fs::current_path(), ec);
  return ec || rel.empty() || *rel.begin() == ".." ? s.drawing : rel;
}

}  // namespace

// An exception inside the try block becomes an entry in the report's errors and skips the save, so
// the next run compares against the manifest of the run before.
BuildReport runBuild(const BuildOptions& o) {
  const auto started = std::chrono::steady_clock::now();
  BuildReport r;
  const fs::path out = fs::absolute(o.out);
  const fs::path work = o.work.empty() ? out.parent_path() / ".vehiclegen" : fs::absolute(o.work);
  try {
    // Taken before the manifest is read and held until after it is saved, so two builds can't
    // overwrite each other's records.
    FileLock lock(work / "lock");  // another build directory may share this tree
    const Catalog cat = loadCatalog(o.content);
    Manifest m = Manifest::load(work / "manifest.json");
    r.vehicles = cat.vehicles.size();

    // Vehicles that are gone take their files with them.
    for (auto it = m.vehicles.begin(); it != m.vehicles.end();) {
      if (cat.find(it->first)) {
        ++it;
        continue;
      }
      removeStale(out, it->second.outputs, {});
      // The layout module is written in stage 2, after the record's outputs were set, so it needs
      // a delete of its own.
      removeQuietly(vehicleDir(out, it->first) / (it->first + ".json"));
      it = m.vehicles.erase(it);
    }

    // 1. Pictures of the vehicles whose inputs changed.
    std::vector<std::string> hashes(cat.vehicles.size());
    std::vector<size_t> todo;
    for (size_t i = 0; i < cat.vehicles.size(); ++i) {
      const auto& s = cat.vehicles[i];
      hashes[i] = vehicleHash(s);
      const auto rec = m.vehicles.find(s.id);
      // Matching hashes are not enough: a vehicle whose recorded files have gone from the tree is
      // drawn again too.
      if (o.force || rec == m.vehicles.end() || rec->second.hash != hashes[i] || !rec->second.outputs.present(out))
        todo.push_back(i);
    }
    // The vehicles with the most pieces start first, so that short jobs fill the end instead of
    // one long job holding up the finish. Equal counts keep catalog order.
    std::stable_sort(todo.begin(), todo.end(),
                     [&](size_t a, size_t b) { return cat.vehicles[a].pieces > cat.vehicles[b].pieces; });
    // Both vectors get their full size before the threads start, and each task writes only to its
    // own index k, so no lock is needed. An empty string in `failed` means success.
    std::vector<VehicleBuild> built(todo.size());
    std::vector<std::string> failed(todo.size());
    runParallel(todo.size(), o.threads, [&](size_t k) {
      try {
        built[k] = buildVehicle(cat.vehicles[todo[k]], out);
      } catch (const std::exception& e) {
        failed[k] = e.what();
      }
    });
    // The manifest changes only here, after all workers have joined, so it is never touched from
    // two threads.
    for (size_t k = 0; k < todo.size(); ++k) {
      const auto& s = cat.vehicles[todo[k]];
      if (!failed[k].empty()) {
        r.errors.push_back(s.id + ": " + failed[k]);
        // Without a record the vehicle counts as changed next time, and the count test below sees
        // that it is absent. Its earlier files stay in the tree.
        m.vehicles.erase(s.id);
        continue;
      }
      VehicleRecord rec;
      rec.hash = hashes[todo[k]];
      rec.fromDrawing = built[k].fromDrawing;
      rec.problems = built[k].drawingProblems;
      rec.home = built[k].home;
      rec.outputs.set(out, built[k].outputs);
      // Must run before the new record replaces the old one, which is the only list of what the
      // previous build wrote.
      if (auto old = m.vehicles.find(s.id); old != m.vehicles.end()) removeStale(out, old->second.outputs, rec.outputs);
      m.vehicles[s.id] = std::move(rec);
      ++r.rendered;
    }
    // A drawing that breaks a rule fails the run every time until it is fixed.
    for (const auto& s : cat.vehicles) {
      // Vehicles that failed have no record and were reported above. For the rest the problems
      // come from the record, so a drawing that was skipped as unchanged still reports them.
      const auto rec = m.vehicles.find(s.id);
      if (rec == m.vehicles.end()) continue;
      if (rec->second.fromDrawing) ++r.drawings;
      for (const auto& p : rec->second.problems)
        r.errors.push_back(displayPath(s).string() + ": " + s.id + ": " + p + " (its stand-in is used until this is fixed)");
    }
    // Records of removed and failed vehicles are erased by now, so equal counts mean every vehicle
    // has one, as the at() calls below require. With 10 vehicles and one failure, 9 differs from
    // 10. Saving here spares the finished vehicles a second drawing.
    if (m.vehicles.size() != cat.vehicles.size()) {
      m.save(work / "manifest.json");
      r.errors.push_back("not every vehicle was built; the layouts and the thumbnail sheet are left as they were");
      r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      return r;
    }

    // 2. Layout modules: the measured rectangles and the start points.
    std::vector<NamedLayout> layouts;
    // Hashes the layouts before placement, because those rectangles and the seed are what the
    // placer works from.
    Hasher placement;
    placement.add(kToolVersion).add(static_cast<int64_t>(kPlacerSeed));
    for (const auto& s : cat.vehicles) {
      layouts.push_back({s.id, m.vehicles.at(s.id).home});
      placement.add(s.id).add(layoutJson(layouts.back().layout));
    }
    // The hash test must come before reuse(), which overwrites `layouts` when it succeeds.
    if (!o.force && placement.hex() == m.placementHash && reuse(m.placed, layouts)) {
      // Same rectangles as last time: the same start points.
    } else {
      placeStarts(layouts);
      m.placed.clear();
      for (const auto& l : layouts) m.placed[l.id] = layoutJson(l.layout);
      m.placementHash = placement.hex();
    }
    Problems problems;
    // Broken rules are reported but don't stop the layouts and sheets below from being written.
    checkAll(cat, layouts, problems);
    for (const auto& p : problems) r.errors.push_back(p);
    for (const auto& l : layouts) writeFileIfChanged(vehicleDir(out, l.id) / (l.id + ".json"), layoutJson(l.layout));

    // 3. The thumbnail sheet.
    Hasher sheetHash;
    sheetHash.add(kToolVersion);
    std::vector<MenuPicture> pictures;
    std::set<std::string> standIns;
    std::vector<std::string> ids;
    for (const auto& s : cat.vehicles) {
      const auto& rec = m.vehicles.at(s.id);
      sheetHash.add(s.id).add(rec.hash).add(describe(rec.home.solution().rect));
      // The pointer stays valid because `cat` is const and outlives the sheet build.
      pictures.push_back({&s, rec.fromDrawing, rec.home.solution().rect});
      if (!rec.fromDrawing) standIns.insert(s.id);
      ids.push_back(s.id);
    }
    if (o.force || m.sheetHash != sheetHash.hex() || !m.sheetOutputs.present(out)) {
      m.sheetOutputs.set(out, buildMenuSheet(pictures, out, o.threads));
      m.sheetHash = sheetHash.hex();
      r.sheetRendered = true;
    }

    // 4. The contact sheet for a person to look at.
    if (!o.contact.empty()) {
      const std::string file = fs::absolute(o.contact).string();
      Hasher ch;
      ch.add(m.sheetHash);
      for (const auto& id : ids) ch.add(m.vehicles.at(id).hash);
      // Each target path keeps its own hash, so a sheet written to one path doesn't make another
      // count as current.
      if (o.force || m.contactHashes[file] != ch.hex() || !fs::exists(o.contact)) {
        writeContactSheets(out, ids, standIns, o.contact);
        m.contactHashes[file] = ch.hex();
      }
    }
    m.save(work / "manifest.json");
  } catch (const std::exception& e) {
    r.errors.push_back(e.what());
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return r;
}

void writeContactSheetsOnly(const BuildOptions& o) {
  const fs::path out = fs::absolute(o.out);
  const fs::path work = o.work.empty() ? out.parent_path() / ".vehiclegen" : fs::absolute(o.work);
  const fs::path puzzles = out / "Assets" / "Cars" / "Puzzles";
  if (!fs::is_directory(puzzles)) throw BuildError(puzzles.string() + ": no puzzle pictures built yet");
  const Manifest m = Manifest::load(work / "manifest.json");
  std::vector<std::string> ids;
  std::set<std::string> standIns;
  for (const auto& d : fs::directory_iterator(puzzles)) {
    const std::string id = d.path().filename().string();
    // MainMenu holds the thumbnail sheet, not a vehicle.
    if (!d.is_directory() || id == "MainMenu") continue;
    ids.push_back(id);
    if (const auto it = m.vehicles.find(id); it != m.vehicles.end() && !it->second.fromDrawing) standIns.insert(id);
  }
  // Directory iteration has no defined order; sorting keeps the cells in the same place from run
  // to run.
  std::sort(ids.begin(), ids.end());
  writeContactSheets(out, ids, standIns, o.contact);
}

int checkDrawing(const fs::path& svg, const fs::path& content, std::string& report) {
  const std::string id = svg.stem().string();
  const fs::path dir = content.empty() ? svg.parent_path() : content;
  // A bare file name such as canoe.svg has an empty parent path, which stands for the current
  // directory.
  const Catalog cat = loadCatalog(dir.empty() ? fs::path(".") : dir);
  const VehicleSpec* spec = cat.find(id);
  if (!spec) {
    report += id + ": no id of that name in " + (dir / "pieces.json").string() + "\n";
    return 1;
  }
  Examined e = examine(*spec, readFile(svg));
  report += id + ": " + std::to_string(spec->pieces) + " pieces expected";
  if (spec->fixedLayout) report += " (fixed layout layouts/" + id + ".json)";
  report += "\n";
  for (const auto& p : e.measured) report += "  piece-" + std::to_string(p.number) + ": " + describe(p.rect) + "\n";
  // solution() and shadow() need entries to read, and with nothing measured there is no picture to
  // describe.
  if (!e.home.entries.empty() && !e.measured.empty()) {
    const Rect& pic = e.home.solution().rect;
    char centre[64];
    std::snprintf(centre, sizeof centre, ", centre %g, %g", pic.centreX(), pic.centreY());
    report += "  Solution: " + describe(pic) + centre + "\n";
    report += "  Shadow: " + describe(e.home.shadow().rect) + "\n";
  }
  if (e.problems.empty()) {
    report += "  no problems\n";
  } else {
    for (const auto& p : e.problems) report += "  problem: " + p + "\n";
  }
  return static_cast<int>(e.problems.size());
}

}  // namespace vehiclegen
