// make_object: builds ZENTAR.3D from the readable description in
// data/object.txt (see that file for its statements).
//
//   make_object SOURCE OUTPUT
//
// Every face is emitted with the direction it looks toward; the tool winds
// its corners so that the renderer's normal, (c3 - c1) x (c2 - c1), points
// that way, and gives it as Dir a helper vertex a little in front of its
// plane (one helper per plane). Vertices at the same place are shared. The
// tool refuses to write a file with a degenerate face, a Z outside the
// stated limits or more records than the buffers hold.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHeaderBytes = 104;
constexpr int kMaxVertexes = 50 * 208;  // the buffers' room at start-up
constexpr int kMaxPlanes = 50 * 500;
constexpr double kHelperOffset = 0.02;  // how far a Dir helper stands in front
constexpr double kMinArea2 = 1e-10;     // smallest |cross product| accepted

struct P3 {
  double x, y, z;
};
P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3 cross(P3 a, P3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(P3 a) { return std::sqrt(dot(a, a)); }

struct Face {
  int v[3];
  int dir;
  int colour;
};

struct Mesh {
  std::vector<P3> vertexes;
  std::map<std::tuple<long long, long long, long long>, int> byPlace;
  std::map<std::tuple<long long, long long, long long, long long>, int> helperByPlane;
  std::vector<Face> faces;
  double zMin = -0.7, zMax = 0.7;
  std::string signature = "ZENTAR3D";
  int version = 1;
};

long long Key(double v, double unit) { return std::llround(v / unit); }

int VertexAt(Mesh& m, P3 p) {
  auto key = std::make_tuple(Key(p.x, 1e-9), Key(p.y, 1e-9), Key(p.z, 1e-9));
  auto it = m.byPlace.find(key);
  if (it != m.byPlace.end()) return it->second;
  m.vertexes.push_back(p);
  int index = static_cast<int>(m.vertexes.size()) - 1;
  m.byPlace[key] = index;
  return index;
}

// The renderer's normal of corners a, b, c: (c - a) x (b - a).
P3 RendererNormal(P3 a, P3 b, P3 c) { return cross(c - a, b - a); }

// One face looking toward `toward`; skipped when it has no area.
void AddTriangle(Mesh& m, P3 a, P3 b, P3 c, P3 toward, int colour) {
  P3 n = RendererNormal(a, b, c);
  if (length(n) < kMinArea2) return;
  if (dot(n, toward) < 0) {
    std::swap(b, c);
    n = n * -1;
  }
  int ia = VertexAt(m, a), ib = VertexAt(m, b), ic = VertexAt(m, c);
  if (ia == ib || ib == ic || ic == ia) return;
  P3 unit = n * (1 / length(n));
  double offset = dot(unit, a);
  auto plane =
      std::make_tuple(Key(unit.x, 1e-4), Key(unit.y, 1e-4), Key(unit.z, 1e-4), Key(offset, 1e-4));
  auto it = m.helperByPlane.find(plane);
  int helper;
  if (it != m.helperByPlane.end()) {
    helper = it->second;
  } else {
    P3 centre = (a + b + c) * (1.0 / 3);
    m.vertexes.push_back(centre + unit * kHelperOffset);
    helper = static_cast<int>(m.vertexes.size()) - 1;
    m.helperByPlane[plane] = helper;
  }
  m.faces.push_back({{ia, ib, ic}, helper, colour});
}

// A quad a b c d (in order round its edge) as two triangles.
void AddQuad(Mesh& m, P3 a, P3 b, P3 c, P3 d, P3 toward, int colour) {
  AddTriangle(m, a, b, c, toward, colour);
  AddTriangle(m, a, c, d, toward, colour);
}

// ---- lathe: a profile in (r, z) turned about the Z axis ------------------
// Profile points are walked with the solid on the right, so the outside is
// on the left of each step. Each step takes the section of its first point.
struct ProfilePoint {
  double r, z;
  int colour;
};

void Lathe(Mesh& m, int segments, const std::vector<ProfilePoint>& profile) {
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    const ProfilePoint& p = profile[k];
    const ProfilePoint& q = profile[k + 1];
    double dr = q.r - p.r, dz = q.z - p.z;
    for (int s = 0; s < segments; ++s) {
      double a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments;
      double am = (a0 + a1) / 2;
      auto at = [](double r, double z, double a) {
        return P3{r * std::cos(a), r * std::sin(a), z};
      };
      P3 toward{-dz * std::cos(am), -dz * std::sin(am), dr};
      AddQuad(m, at(p.r, p.z, a0), at(q.r, q.z, a0), at(q.r, q.z, a1), at(p.r, p.z, a1), toward,
              p.colour);
    }
  }
}

// A horizontal unit vector at azimuth deg, and the one a quarter turn
// clockwise from it seen from above (the reading direction of a plane that
// faces that azimuth).
P3 Facing(double deg) { return {std::cos(deg * kPi / 180), std::sin(deg * kPi / 180), 0}; }
P3 Across(double deg) { return {std::sin(deg * kPi / 180), -std::cos(deg * kPi / 180), 0}; }

// ---- torus: a ring standing in the vertical plane facing an azimuth ------
void Torus(Mesh& m, P3 centre, double azimuth, double major, double minor, int around, int tube,
           int colour) {
  P3 n = Facing(azimuth), u = Across(azimuth), up{0, 0, 1};
  auto at = [&](int i, int j) {
    double t = 2 * kPi * i / around, f = 2 * kPi * j / tube;
    P3 radial = u * std::cos(t) + up * std::sin(t);
    return centre + radial * (major + minor * std::cos(f)) + n * (minor * std::sin(f));
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < tube; ++j) {
      double t = 2 * kPi * (i + 0.5) / around, f = 2 * kPi * (j + 0.5) / tube;
      P3 radial = u * std::cos(t) + up * std::sin(t);
      P3 toward = radial * std::cos(f) + n * std::sin(f);
      AddQuad(m, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), toward, colour);
    }
  }
}

// ---- slab: flat quads in a vertical plane, extruded to a thickness -------
// Each quad is given by its corners (u, z) in the plane, round its edge, and
// split into nu x nv cells (nu along its first edge). Cell edges that no
// other cell shares are the outline and get side walls.
struct SlabQuad {
  double u[4], z[4];
  int nu, nv;
};

void Slab(Mesh& m, P3 centre, double azimuth, double depth, int colour,
          const std::vector<SlabQuad>& quads) {
  P3 n = Facing(azimuth), u = Across(azimuth), up{0, 0, 1};
  struct Cell {
    double u[4], z[4];
  };
  std::vector<Cell> cells;
  for (const SlabQuad& q : quads) {
    auto lerp = [&](double s, double t, bool zc) {
      const double* c = zc ? q.z : q.u;
      // bilinear over corners 0 (s=0,t=0), 1 (s=1), 2 (s=1,t=1), 3 (t=1)
      return (1 - s) * (1 - t) * c[0] + s * (1 - t) * c[1] + s * t * c[2] + (1 - s) * t * c[3];
    };
    for (int i = 0; i < q.nu; ++i) {
      for (int j = 0; j < q.nv; ++j) {
        double s0 = double(i) / q.nu, s1 = double(i + 1) / q.nu;
        double t0 = double(j) / q.nv, t1 = double(j + 1) / q.nv;
        Cell c{{lerp(s0, t0, false), lerp(s1, t0, false), lerp(s1, t1, false), lerp(s0, t1, false)},
               {lerp(s0, t0, true), lerp(s1, t0, true), lerp(s1, t1, true), lerp(s0, t1, true)}};
        cells.push_back(c);
      }
    }
  }
  auto place = [&](double pu, double pz, double side) {
    return centre + u * pu + up * pz + n * (side * depth / 2);
  };
  // Count every cell edge by its two ends, so shared edges are known.
  std::map<std::tuple<long long, long long, long long, long long>, int> edgeUses;
  auto edgeKey = [](double u0, double z0, double u1, double z1) {
    auto a = std::make_pair(Key(u0, 1e-7), Key(z0, 1e-7));
    auto b = std::make_pair(Key(u1, 1e-7), Key(z1, 1e-7));
    if (b < a) std::swap(a, b);
    return std::make_tuple(a.first, a.second, b.first, b.second);
  };
  for (const Cell& c : cells) {
    for (int e = 0; e < 4; ++e) {
      int f = (e + 1) % 4;
      ++edgeUses[edgeKey(c.u[e], c.z[e], c.u[f], c.z[f])];
    }
  }
  for (const Cell& c : cells) {
    P3 front[4], back[4];
    for (int k = 0; k < 4; ++k) {
      front[k] = place(c.u[k], c.z[k], 1);
      back[k] = place(c.u[k], c.z[k], -1);
    }
    AddQuad(m, front[0], front[1], front[2], front[3], n, colour);
    AddQuad(m, back[0], back[1], back[2], back[3], n * -1, colour);
    double cu = (c.u[0] + c.u[1] + c.u[2] + c.u[3]) / 4,
           cz = (c.z[0] + c.z[1] + c.z[2] + c.z[3]) / 4;
    for (int e = 0; e < 4; ++e) {
      int f = (e + 1) % 4;
      if (edgeUses[edgeKey(c.u[e], c.z[e], c.u[f], c.z[f])] != 1) continue;
      // Outward: from the cell's middle across this edge, within the plane.
      double eu = c.u[f] - c.u[e], ez = c.z[f] - c.z[e];
      double ou = ez, oz = -eu;
      double mu = (c.u[e] + c.u[f]) / 2 - cu, mz = (c.z[e] + c.z[f]) / 2 - cz;
      if (ou * mu + oz * mz < 0) {
        ou = -ou;
        oz = -oz;
      }
      P3 toward = u * ou + up * oz;
      AddQuad(m, front[e], front[f], back[f], back[e], toward, colour);
    }
  }
}

// ---- the description -----------------------------------------------------

bool Fail(const std::string& where, const std::string& what) {
  std::fprintf(stderr, "make_object: %s: %s\n", where.c_str(), what.c_str());
  return false;
}

bool ReadSource(const char* path, Mesh& m) {
  std::ifstream in(path);
  if (!in) return Fail(path, "cannot be read");
  std::string line;
  int number = 0;
  // The statement being gathered: lathe profile points or slab quads.
  std::string open;
  int latheSegments = 0;
  std::vector<ProfilePoint> profile;
  P3 slabCentre{};
  double slabAzimuth = 0, slabDepth = 0;
  int slabColour = 0;
  std::vector<SlabQuad> quads;
  while (std::getline(in, line)) {
    ++number;
    std::string where = std::string(path) + ":" + std::to_string(number);
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "signature") {
      if (!(words >> m.signature >> m.version) || m.signature.size() > 8) {
        return Fail(where, "signature TEXT VERSION");
      }
    } else if (word == "zlimits") {
      if (!(words >> m.zMin >> m.zMax)) return Fail(where, "zlimits LOW HIGH");
    } else if (word == "lathe") {
      if (!(words >> latheSegments) || latheSegments < 3) return Fail(where, "lathe SEGMENTS");
      open = "lathe";
      profile.clear();
    } else if (word == "point" && open == "lathe") {
      ProfilePoint p;
      if (!(words >> p.r >> p.z >> p.colour)) return Fail(where, "point R Z SECTION");
      profile.push_back(p);
    } else if (word == "slab") {
      if (!(words >> slabAzimuth >> slabCentre.x >> slabCentre.y >> slabCentre.z >> slabDepth >>
            slabColour)) {
        return Fail(where, "slab AZIMUTH X Y Z DEPTH SECTION");
      }
      open = "slab";
      quads.clear();
    } else if (word == "quad" && open == "slab") {
      SlabQuad q;
      for (int k = 0; k < 4; ++k) {
        if (!(words >> q.u[k] >> q.z[k])) return Fail(where, "quad U Z U Z U Z U Z NU NV");
      }
      if (!(words >> q.nu >> q.nv) || q.nu < 1 || q.nv < 1) {
        return Fail(where, "quad U Z U Z U Z U Z NU NV");
      }
      quads.push_back(q);
    } else if (word == "end") {
      if (open == "lathe") Lathe(m, latheSegments, profile);
      if (open == "slab") Slab(m, slabCentre, slabAzimuth, slabDepth, slabColour, quads);
      if (open.empty()) return Fail(where, "end without a statement");
      open.clear();
    } else if (word == "torus") {
      P3 c;
      double azimuth, major, minor;
      int around, tube, colour;
      if (!(words >> c.x >> c.y >> c.z >> azimuth >> major >> minor >> around >> tube >> colour)) {
        return Fail(where, "torus X Y Z AZIMUTH MAJOR MINOR AROUND TUBE SECTION");
      }
      Torus(m, c, azimuth, major, minor, around, tube, colour);
    } else {
      return Fail(where, "unknown statement '" + word + "'");
    }
  }
  if (!open.empty()) return Fail(path, "missing end");
  return true;
}

bool Check(const Mesh& m) {
  if (m.vertexes.size() > kMaxVertexes) return Fail("object", "too many vertexes");
  if (m.faces.size() > kMaxPlanes) return Fail("object", "too many faces");
  for (const P3& v : m.vertexes) {
    if (v.z < m.zMin || v.z > m.zMax) return Fail("object", "a vertex lies outside the Z limits");
  }
  for (const Face& f : m.faces) {
    P3 a = m.vertexes[f.v[0]], b = m.vertexes[f.v[1]], c = m.vertexes[f.v[2]];
    P3 n = RendererNormal(a, b, c);
    if (length(n) < kMinArea2) return Fail("object", "a degenerate face");
    if (dot(n, m.vertexes[f.dir] - (a + b + c) * (1.0 / 3)) <= 0) {
      return Fail("object", "a face whose Dir lies behind it");
    }
    if (f.colour < 1 || f.colour > 31) return Fail("object", "a section out of range");
  }
  return true;
}

void Put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

bool Write(const char* path, const Mesh& m) {
  std::vector<uint8_t> out(kHeaderBytes, 0);
  std::memcpy(out.data(), m.signature.data(), m.signature.size());
  out[8] = static_cast<uint8_t>(m.version & 0xFF);
  out[9] = static_cast<uint8_t>((m.version >> 8) & 0xFF);
  Put16(out, static_cast<int>(m.vertexes.size()));
  Put16(out, static_cast<int>(m.faces.size()));
  for (const P3& v : m.vertexes) {
    PutDouble(out, v.x);
    PutDouble(out, v.y);
    PutDouble(out, v.z);
  }
  for (const Face& f : m.faces) {
    out.push_back(0);  // Flag: carried, never read
    Put16(out, f.v[0]);
    Put16(out, f.v[1]);
    Put16(out, f.v[2]);
    Put16(out, f.dir);
    out.push_back(static_cast<uint8_t>(f.colour));
  }
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return Fail(path, "cannot be written");
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok) return Fail(path, "cannot be written");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_object SOURCE OUTPUT\n");
    return 2;
  }
  Mesh m;
  if (!ReadSource(argv[1], m) || !Check(m) || !Write(argv[2], m)) return 1;
  std::printf("make_object: %zu vertexes, %zu faces\n", m.vertexes.size(), m.faces.size());
  return 0;
}
