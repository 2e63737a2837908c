#pragma once
// An independent reading of ZPL jobs: the npm package zpl-renderer-js (a WebAssembly build of
// the Zebrash renderer) run with node, installed on first use into the build folder, renders
// each format of a job to a PNG picture, one pixel a printer dot.
#include <QImage>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace testsupport {

inline constexpr const char* kZplRendererPackage = "zpl-renderer-js@3.4.0";

// The package's folder, installed when missing (the lock keeps parallel tests from installing
// it twice); empty with the reason when npm cannot install it.
inline std::string zplRendererModule(std::string* why)
{
    const std::string prefix = std::string(TOLVANE_BUILD_DIR) + "/npm-oracles";
    const std::string module = prefix + "/node_modules/zpl-renderer-js";
    const auto installed = runCommand("mkdir -p '" + prefix + "' && flock '" + prefix + "/.lock' sh -c 'test -d \"" +
                                      module + "\" || npm install --prefix \"" + prefix +
                                      "\" --no-audit --no-fund --loglevel=error " + kZplRendererPackage + "' 2>&1");
    if (installed.exitCode != 0) {
        *why = "npm install " + std::string(kZplRendererPackage) + ": " + installed.output;
        return {};
    }
    return module;
}

// The formats of the job in `zplFile`, each rendered on a label of `widthDots` x
// `heightDots` at `dotsPerMm` (8, 12 or 24). Null pictures and the reason on failure.
inline std::vector<QImage> renderZpl(const std::string& zplFile, int widthDots, int heightDots, int dotsPerMm,
                                     std::string* why)
{
    const std::string module = zplRendererModule(why);
    if (module.empty())
        return {};
    TempDir dir;
    writeFile(dir.file("render.cjs"), R"(const fs = require("fs");
const [renderer, job, out, w, h, dpmm] = process.argv.slice(2);
require(renderer).ready.then(async ({ api }) => {
  const labels = await api.zplToBase64MultipleAsync(fs.readFileSync(job, "latin1"), +w, +h, +dpmm);
  labels.forEach((png, i) => fs.writeFileSync(out + "/label" + String(i).padStart(4, "0") + ".png",
                                              Buffer.from(png, "base64")));
}).catch((e) => { console.error(String(e)); process.exit(1); });
)");
    const auto ran =
        runCommand("node '" + dir.file("render.cjs") + "' '" + module + "' '" + zplFile + "' '" + dir.path() + "' " +
                   std::to_string(double(widthDots) / dotsPerMm) + " " +
                   std::to_string(double(heightDots) / dotsPerMm) + " " + std::to_string(dotsPerMm) + " 2>&1");
    if (ran.exitCode != 0) {
        *why = "zpl-renderer-js: " + ran.output;
        return {};
    }
    std::vector<QImage> out;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "label%04d.png", i);
        QImage image(QString::fromStdString(dir.file(name)));
        if (image.isNull())
            break;
        out.push_back(image.convertToFormat(QImage::Format_Grayscale8));
    }
    return out;
}

} // namespace testsupport
