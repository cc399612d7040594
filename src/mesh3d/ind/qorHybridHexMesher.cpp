#include "qorHybridHexMesher.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "CFemFactory.h"
#include "ENV_environment.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "LDR_loader.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorBoundaryLayerMesher.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

qorHybridHexMesher* g_pzInstance = nullptr;

constexpr const char* kModuleName = "TESK_HHMM";
constexpr int kLocateWarning = 256;

}  // namespace

// ---------------------------------------------------------------------------
// DynamicClassFactory

DynamicClassFactory::~DynamicClassFactory()
{
    if (m_pzModule != nullptr)
        LDR_unload_image(m_pzModule, LDR_UNLOAD_NOW);
}

IHHMMMesher* DynamicClassFactory::createObject()
{
    if (m_pzModule == nullptr)
        LoadDynamicLibrary(m_zDirectory, kModuleName);
    return m_pfCreate != nullptr ? m_pfCreate() : nullptr;
}

void DynamicClassFactory::deleteObject(IHHMMMesher* object)
{
    if (m_pzModule != nullptr && m_pfDelete != nullptr && object != nullptr)
        m_pfDelete(object);
}

void DynamicClassFactory::LoadDynamicLibrary(std::string directory, const std::string& name)
{
    directory.erase(std::remove(directory.begin(), directory.end(), '"'), directory.end());
    // The platform's module file in that folder (lib<name>.so here).
    const std::string path = directory + "/" + name + ".dll";
    m_pzModule = LDR_LoadModule((name + ".dll").c_str(), directory.c_str(), LDR_LOAD_NOW | LDR_LOAD_LOCAL);
    if (m_pzModule == nullptr)
        throw std::logic_error("DynamicClassFactory::LoadDynamicLibrary(): could not load library '" + path +
                               "' dynamically");
    m_pfCreate = reinterpret_cast<HHMMCreateInstanceFunction>(LDR_find_symbol(m_pzModule, "CreateInstance"));
    m_pfDelete = reinterpret_cast<HHMMDeleteInstanceFunction>(LDR_find_symbol(m_pzModule, "DeleteInstance"));
    if (m_pfCreate == nullptr || m_pfDelete == nullptr) {
        // The handle stays: later requests do not load the module again.
        m_pfCreate = nullptr;
        m_pfDelete = nullptr;
        throw std::logic_error(
            "DynamicClassFactory::LoadDynamicLibrary(): could not obtain constructor and destructor functions in "
            "dynamic library '" +
            path + "'");
    }
}

// ---------------------------------------------------------------------------
// qorHybridHexMesher: lifetime

bool qorHybridHexMesher::ById::operator()(const INode* a, const INode* b) const
{
    return a->queryId() < b->queryId();
}

qorHybridHexMesher* qorHybridHexMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorHybridHexMesher();
    return g_pzInstance;
}

void qorHybridHexMesher::deleteInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

bool qorHybridHexMesher::hasInstance() { return g_pzInstance != nullptr; }

qorHybridHexMesher::qorHybridHexMesher() : m_pzSupport(qorServices::getHybridMesherSupport())
{
    m_bHybridOn = m_pzSupport != nullptr && m_pzSupport->isHybridMeshingOn();
}

// The instances go back to the module before the factory unloads it.
qorHybridHexMesher::~qorHybridHexMesher()
{
    deleteInstances();
    delete m_pzFactory;
    m_pzFactory = nullptr;
}

void qorHybridHexMesher::deleteInstances()
{
    for (IHHMMMesher*& instance : m_zInstances) {
        if (instance != nullptr && m_pzFactory != nullptr)
            m_pzFactory->deleteObject(instance);
        instance = nullptr;
    }
    m_zInstances.clear();
}

void qorHybridHexMesher::print(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qorLogWrite(1, text);
}

void qorHybridHexMesher::Reset()
{
    m_zMesherIndex.clear();
    m_zVolumes.clear();
    m_zLinearHexas.clear();
    m_zNodeMaps.clear();
    deleteInstances();
}

// ---------------------------------------------------------------------------
// Module location

void qorHybridHexMesher::LoadHHMMLibrary()
{
    if (!m_bHybridOn || !m_zInstances.empty() || m_iWarningCode != 0)
        return;
    try {
        if (m_pzFactory == nullptr)
            m_pzFactory = new DynamicClassFactory();
        std::string directory = ENV_translate_variable("VUQE_RZA_DIR");
        if (directory.empty()) {
            const std::string roots = ENV_translate_variable("OPW_ROOTS");
            if (!roots.empty()) {
                std::vector<std::string> entries;
                std::stringstream list(roots);
                std::string entry;
                while (std::getline(list, entry, ';'))
                    entries.push_back(entry);
                if (!roots.empty() && roots.back() == ';')
                    entries.emplace_back();
                if (entries.size() == 3)
                    directory = entries[1] + "/wntx64/kits/ybcae_extras/rza";
            }
            if (directory.empty())
                directory = ENV_translate_variable("VUQE_BASE_DIR") + "/ybcae_extras/rza";
            ENV_set_variable("VUQE_RZA_DIR", directory.c_str());
        }
        print("HHMM: library not loaded yet, attempting to load from path '%s'...\n", directory.c_str());
        m_pzFactory->setLibraryDirectory(directory);
    } catch (const std::logic_error& error) {
        print("HHMM: Logic exception %s encountered while trying to load HHMM shared library\n", error.what());
        delete m_pzFactory;
        m_pzFactory = nullptr;
    } catch (const std::exception& error) {
        print("HHMM: Exception %s encountered while trying to load HHMM shared library\n", error.what());
        delete m_pzFactory;
        m_pzFactory = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Volume route

int qorHybridHexMesher::GetMesherForVolume(IMeshVolume* volume) const
{
    const auto found = m_zMesherIndex.find(volume);
    if (found == m_zMesherIndex.end())
        throw std::logic_error("qorHybridHexMesher::GetMesherForVolume(): Could not find proper index for volume");
    return found->second;
}

INode* qorHybridHexMesher::GetNodeWithID(int mesher, int64_t number) const
{
    if (mesher >= 0 && static_cast<size_t>(mesher) < m_zNodeMaps.size()) {
        const auto found = m_zNodeMaps[static_cast<size_t>(mesher)].find(number);
        if (found != m_zNodeMaps[static_cast<size_t>(mesher)].end())
            return found->second;
    }
    throw std::logic_error("qorHybridHexMesher::GetNodeWithID() -- nodeID could not be found");
}

void qorHybridHexMesher::AddMeshVolume(IMeshVolume* volume)
{
    m_zMesherIndex.emplace(volume, static_cast<int>(m_zVolumes.size()));
    m_zVolumes.push_back(volume);
    m_zLinearHexas.emplace_back();
    if (m_zInstances.empty())
        LoadHHMMLibrary();
    if (m_pzFactory != nullptr) {
        m_zInstances.push_back(nullptr);
    } else {
        m_iWarningCode = kLocateWarning;
        print("HHMM: library could not be loaded, setting warning code to %d\n", kLocateWarning);
        print("HHMM: No hybrid hex mesh will be generated\n");
    }
}

void qorHybridHexMesher::ModifyMeshVolumes()
{
    if (m_zInstances.empty())
        return;
    m_zNodeMaps.resize(m_zInstances.size());
    m_zPyramidBaseNodes.clear();
    for (size_t i = 0; i < m_zInstances.size() && i < m_zVolumes.size(); ++i) {
        if (m_zInstances[i] == nullptr) {
            m_zInstances[i] = m_pzFactory->createObject();
            if (m_zInstances[i] == nullptr)
                throw std::logic_error("ModifyMeshVolumes(): could not create an instance of the hybrid mesher");
        }
        print("HHMM: Mesher instance %d created, revision number is %d\n", static_cast<int>(i),
              static_cast<int>(m_zInstances[i]->GetRevision()));
        print("%s\n", std::string(85, '=').c_str());
        sendEnvelopeInput(static_cast<int>(i));
        SendHardPoints(static_cast<int>(i));
        SendVolumeMeshControls(static_cast<int>(i));
        SendOptions(static_cast<int>(i), false);
        m_zInstances[i]->Run();
        print("HHMM: Hex mesher created a total of %d hexahedral cells\n",
              static_cast<int>(m_zInstances[i]->GetNumHexas(0)));
    }
}

void qorHybridHexMesher::sendEnvelopeInput(int mesher)
{
    IMeshVolume* volume = m_zVolumes[static_cast<size_t>(mesher)];
    IHHMMMesher* instance = m_zInstances[static_cast<size_t>(mesher)];
    std::map<int64_t, INode*>& nodeMap = m_zNodeMaps[static_cast<size_t>(mesher)];
    qorBoundaryLayerMesher* layers =
        qorBoundaryLayerMesher::hasInstance() ? qorBoundaryLayerMesher::getInstance() : nullptr;
    if (layers != nullptr && layers->queryGlobalBoundaryLayer() && layers->HasBoundaryLayer(volume)) {
        print("HHMM: Fetching envelope from BL mesher for volume %d\n", volume->queryId());
        std::vector<INode*> nodes;
        std::vector<int> triangles;
        layers->GetTetMeshEnvelope(volume, nodes, triangles);
        print("HHMM:   Sending %d nodes as input...\n", static_cast<int>(nodes.size()));
        for (INode* node : nodes) {
            double p[3];
            node->queryCoordinates(p);
            instance->AddNode(node->queryId(), p[0], p[1], p[2]);
            nodeMap.emplace(node->queryId(), node);
        }
        print("HHMM:   Going through %d connectivity items (%d tris) as input...\n",
              static_cast<int>(triangles.size()), static_cast<int>(triangles.size() / 3));
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
            instance->AddTriangle(0, triangles[t], triangles[t + 1], triangles[t + 2]);
        return;
    }
    print("HHMM: Fetching envelope from QOR geometry (no BL envelope) for volume %d\n", volume->queryId());
    // The volume's nodes at this point: the distinct nodes of its faces'
    // elements, in the order the faces list them.
    const std::vector<IMeshFace*> faces = volume->getFaceVector();
    std::vector<INode*> nodes;
    std::set<INode*> seen;
    std::vector<IElement*> elements;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        elements.assign(static_cast<size_t>(std::max(0, face->queryNumElements())), nullptr);
        const int count = elements.empty() ? 0 : face->getElements(elements.data());
        for (int e = 0; e < count && e < static_cast<int>(elements.size()); ++e) {
            IElement* element = elements[static_cast<size_t>(e)];
            const int n = element != nullptr ? element->queryNumNodes() : 0;
            if (n != 3 && n != 4)
                continue;
            INode* corner[4] = {};
            element->queryNodes(corner);
            for (int k = 0; k < n; ++k)
                if (corner[k] != nullptr && seen.insert(corner[k]).second)
                    nodes.push_back(corner[k]);
        }
    }
    print("HHMM:   Sending %d nodes as input...\n", static_cast<int>(nodes.size()));
    for (INode* node : nodes) {
        double p[3];
        node->queryCoordinates(p);
        instance->AddNode(node->queryId(), p[0], p[1], p[2]);
        nodeMap.emplace(node->queryId(), node);
    }
    print("HHMM:   Going through %d faces as input...\n", static_cast<int>(faces.size()));
    for (size_t f = 0; f < faces.size(); ++f) {
        IMeshFace* face = faces[f];
        if (face == nullptr)
            continue;
        elements.assign(static_cast<size_t>(std::max(0, face->queryNumElements())), nullptr);
        const int count = elements.empty() ? 0 : face->getElements(elements.data());
        for (int e = 0; e < count && e < static_cast<int>(elements.size()); ++e) {
            IElement* element = elements[static_cast<size_t>(e)];
            if (element == nullptr)
                continue;
            INode* corner[8] = {};
            const int n = element->queryNumNodes();
            if (n != 3 && n != 4)
                continue;
            element->queryNodes(corner);
            if (n == 3)
                instance->AddTriangle(static_cast<int64_t>(f), corner[0]->queryId(), corner[1]->queryId(),
                                      corner[2]->queryId());
            else
                instance->AddQuad(static_cast<int64_t>(f), corner[0]->queryId(), corner[1]->queryId(),
                                  corner[2]->queryId(), corner[3]->queryId());
        }
    }
}

void qorHybridHexMesher::SendHardPoints(int mesher)
{
    IMeshVolume* volume = m_zVolumes[static_cast<size_t>(mesher)];
    const int n = volume->queryNumHardPoints();
    if (n <= 0)
        return;
    std::vector<int> ids(static_cast<size_t>(n));
    std::vector<double> xyz(3 * static_cast<size_t>(n));
    std::vector<double> sizes(static_cast<size_t>(n));
    volume->queryHardPoints(ids.data(), xyz.data(), sizes.data());
    for (int i = 0; i < n; ++i)
        if (ids[static_cast<size_t>(i)] > 0)
            m_zInstances[static_cast<size_t>(mesher)]->AddHardPoint(
                ids[static_cast<size_t>(i)], xyz[3 * static_cast<size_t>(i)], xyz[3 * static_cast<size_t>(i) + 1],
                xyz[3 * static_cast<size_t>(i) + 2]);
}

void qorHybridHexMesher::SendOptions(int mesher, bool allComponents)
{
    IHHMMMesher* instance = m_zInstances[static_cast<size_t>(mesher)];
    // Without a support: the adapter's answers of a host that gave none.
    const int distance = m_pzSupport != nullptr ? m_pzSupport->queryDistance() : -1;
    const double resolution = m_pzSupport != nullptr ? m_pzSupport->queryResolution() : 0.0;
    print("HHMM:   Setting distance of %d and resolution of %f ...\n", distance, resolution);
    instance->SetDistance(static_cast<unsigned>(distance));
    instance->SetResolution(resolution);
    double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    if (m_pzSupport != nullptr)
        m_pzSupport->queryCoordinateSystem(x, y, z);
    if (!(x[0] == 1.0 && y[1] == 1.0 && z[2] == 1.0)) {
        print("HHMM:   Setting new CSYS to:\n");
        print("HHMM:     (%f, %f, %f)\n", x[0], x[1], x[2]);
        print("HHMM:     (%f, %f, %f)\n", y[0], y[1], y[2]);
        print("HHMM:     (%f, %f, %f)\n", z[0], z[1], z[2]);
        instance->SetCoordinateSystem(x, y, z);
    }
    instance->SetPyramidCreation(true);
    instance->SetAllComponents(allComponents);
}

void qorHybridHexMesher::sendControls(IHHMMMesher* instance,
                                      const std::vector<TYX::CaeQor::qorBoundingVolumeData>& controls)
{
    int k = 0;
    for (const TYX::CaeQor::qorBoundingVolumeData& control : controls) {
        if (control.m_bNotInVolumes)
            continue;
        const TYX::CaeQor::qorIBvShape* shape = control.m_pzShape;
        const int type = shape != nullptr ? static_cast<int>(shape->GetType()) : -1;
        if (type == TYX::CaeQor::qorBvShapeBox) {
            if (const auto* box = dynamic_cast<const TYX::CaeQor::qorBvBox*>(shape)) {
                instance->SetBoxControl(k, control.m_dSize, box->m_adCorner, box->m_adEdgeEnds[0],
                                        box->m_adEdgeEnds[1], box->m_adEdgeEnds[2]);
                print("HHMM:   Setting new VMC Box:\n");
                print("HHMM:     Resolution: %f \n", control.m_dSize);
            }
        } else if (type == TYX::CaeQor::qorBvShapeCylinder) {
            if (const auto* cylinder = dynamic_cast<const TYX::CaeQor::qorBvCylinder*>(shape)) {
                instance->SetCylinderControl(k, control.m_dSize, cylinder->m_dRadius, cylinder->m_adStart,
                                             cylinder->m_adEnd);
                print("HHMM:   Setting new VMC Cylinder:\n");
                print("HHMM:     Resolution: %f \n", control.m_dSize);
            }
        } else if (type == TYX::CaeQor::qorBvShapeSphere) {
            if (const auto* sphere = dynamic_cast<const TYX::CaeQor::qorBvSphere*>(shape)) {
                instance->SetSphereControl(k, control.m_dSize, sphere->m_dRadius, sphere->m_adCentre);
                print("HHMM:   Setting new VMC Sphere:\n");
                print("HHMM:     Resolution: %f \n", control.m_dSize);
            }
        }
        ++k;
    }
}

void qorHybridHexMesher::SendVolumeMeshControls(int mesher)
{
    IMeshVolume* volume = m_zVolumes[static_cast<size_t>(mesher)];
    std::vector<TYX::CaeQor::qorBoundingVolumeData> controls;
    volume->getBoundingVolumes(controls);
    if (controls.empty()) {
        print("HHMM:   No VMC connected to the volume %d ...\n", volume->queryId());
        return;
    }
    const int index = GetMesherForVolume(volume);
    print("HHMM:   Detecting %u VMCs for the volume %d ...\n", static_cast<unsigned>(controls.size()),
          volume->queryId());
    sendControls(m_zInstances[static_cast<size_t>(index)], controls);
}

IHHMMMesher* qorHybridHexMesher::instanceFor(IMeshVolume* volume, bool failIfMissing) const
{
    const auto found = m_zMesherIndex.find(volume);
    if (found == m_zMesherIndex.end()) {
        if (failIfMissing)
            throw std::logic_error("qorHybridHexMesher::GetAdditionalPyramidEdges(): could not find volume specified");
        return nullptr;
    }
    const size_t i = static_cast<size_t>(found->second);
    IHHMMMesher* instance = i < m_zInstances.size() ? m_zInstances[i] : nullptr;
    if (instance == nullptr && failIfMissing)
        throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): envelope index out of range");
    return instance;
}

bool qorHybridHexMesher::HasEnvelopes(IMeshVolume* volume)
{
    IHHMMMesher* instance = instanceFor(volume, false);
    return instance != nullptr && instance->GetNumEnvelopes(0) > 0;
}

int qorHybridHexMesher::GetNumEnvelopes(IMeshVolume* volume, int component)
{
    IHHMMMesher* instance = instanceFor(volume, false);
    return instance != nullptr ? static_cast<int>(instance->GetNumEnvelopes(component)) : 0;
}

void qorHybridHexMesher::GetTetMeshEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                                            std::vector<int>& triangles)
{
    nodes.clear();
    triangles.clear();
    IHHMMMesher* instance = instanceFor(volume, true);
    if (envelope < 0 || envelope >= instance->GetNumEnvelopes(0))
        throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): envelope index out of range");
    const int mesher = GetMesherForVolume(volume);
    std::map<int64_t, INode*>& nodeMap = m_zNodeMaps[static_cast<size_t>(mesher)];
    int64_t nInput = 0, fInput = 0, nHex = 0, fHex = 0;
    instance->GetInputEnvelopeSizes(0, envelope, nInput, fInput);
    instance->GetHexEnvelopeSizes(0, envelope, nHex, fHex);
    nodes.reserve(static_cast<size_t>(nInput + nHex));
    triangles.reserve(static_cast<size_t>(3 * (fInput + fHex)));
    std::map<int64_t, size_t> local;
    for (int64_t i = 0; i < nHex; ++i) {
        int64_t number = -1;
        double x = 0, y = 0, z = 0;
        instance->GetHexEnvelopeNode(0, envelope, i, number, x, y, z);
        auto found = nodeMap.find(number);
        if (found == nodeMap.end()) {
            INode* created = volume->createNode(x, y, z);
            if (created == nullptr)
                throw int(QOR_GENERAL_FAILED);
            found = nodeMap.emplace(number, created).first;
        }
        local.emplace(number, nodes.size());
        nodes.push_back(found->second);
    }
    for (int64_t i = 0; i < nInput; ++i) {
        int64_t number = -1;
        double x = 0, y = 0, z = 0;
        instance->GetInputEnvelopeNode(0, envelope, i, number, x, y, z);
        const auto found = nodeMap.find(number);
        if (found == nodeMap.end())
            throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): invalid nodeID");
        local.emplace(number, nodes.size());
        nodes.push_back(found->second);
    }
    auto addFace = [&](int64_t corners, const int64_t* numbers) {
        if (corners != 3)
            throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): should only get tri faces!");
        for (int k = 0; k < 3; ++k) {
            const auto found = local.find(numbers[k]);
            if (found == local.end())
                throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): invalid nodeID");
            triangles.push_back(nodes[found->second]->queryId());
        }
    };
    for (int64_t f = 0; f < fHex; ++f) {
        int64_t corners = 0, numbers[4] = {};
        instance->GetHexEnvelopeFace(0, envelope, f, corners, numbers);
        addFace(corners, numbers);
    }
    for (int64_t f = 0; f < fInput; ++f) {
        int64_t corners = 0, numbers[4] = {};
        instance->GetInputEnvelopeFace(0, envelope, f, corners, numbers);
        addFace(corners, numbers);
    }
    print("HHMM: Tet mesh envelope has %d nodes and %d connectivity items\n", static_cast<int>(nodes.size()),
          static_cast<int>(triangles.size() / 3));
}

int qorHybridHexMesher::AddHardPointsToEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                                                std::vector<INode*>& hardPoints)
{
    hardPoints.clear();
    IHHMMMesher* instance = instanceFor(volume, true);
    if (envelope < 0 || envelope >= instance->GetNumEnvelopes(0))
        throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): envelope index out of range");
    const int count = volume->queryNumHardPoints();
    if (count <= 0)
        return 0;
    std::vector<int> ids(static_cast<size_t>(count));
    std::vector<double> xyz(3 * static_cast<size_t>(count));
    std::vector<double> sizes(static_cast<size_t>(count));
    volume->queryHardPoints(ids.data(), xyz.data(), sizes.data());
    std::map<int, size_t> position;
    for (int i = 0; i < count; ++i)
        if (ids[static_cast<size_t>(i)] > 0)
            position.emplace(ids[static_cast<size_t>(i)], static_cast<size_t>(i));
    const int n = instance->GetNumEnvelopeHardPoints(0, envelope);
    if (n <= 0)
        return 0;
    for (int i = 0; i < n; ++i) {
        int64_t id = -1;
        instance->GetEnvelopeHardPoint(0, envelope, i, id);
        const auto found = position.find(static_cast<int>(id));
        if (found == position.end())
            throw std::logic_error("qorHybridHexMesher::AddHardPointsToEnvelope(): hardPoint not found!");
        const double* p = &xyz[3 * found->second];
        // The volume keeps the point as a node of its mesh.
        INode* node = volume->createNodeWithId(static_cast<int>(id), p);
        if (node == nullptr)
            node = volume->createNode(p[0], p[1], p[2]);
        if (node == nullptr)
            throw int(QOR_GENERAL_FAILED);
        nodes.push_back(node);
        hardPoints.push_back(node);
    }
    return n;
}

void qorHybridHexMesher::AddHexasToVolumes()
{
    for (size_t i = 0; i < m_zInstances.size() && i < m_zVolumes.size(); ++i) {
        IMeshVolume* volume = m_zVolumes[i];
        IHHMMMesher* instance = m_zInstances[i];
        if (volume == nullptr || instance == nullptr)
            continue;
        const bool linear = m_pzSupport != nullptr && m_pzSupport->queryHexaOrder() == 1 &&
                            volume->queryElementOrder() == 2;
        std::map<int64_t, INode*>& nodeMap = m_zNodeMaps[i];
        const int64_t nNodes = instance->GetNumNodes(0);
        print("HHMM:   Creating %d new volume nodes...\n", static_cast<int>(nNodes));
        for (int64_t k = 0; k < nNodes; ++k) {
            int64_t number = -1;
            double x = 0, y = 0, z = 0;
            instance->GetNode(0, k, number, x, y, z);
            if (nodeMap.count(number) == 0) {
                INode* created = volume->createNode(x, y, z);
                if (created == nullptr)
                    throw int(QOR_GENERAL_FAILED);
                nodeMap.emplace(number, created);
            }
        }
        const int64_t nHexas = instance->GetNumHexas(0);
        print("HHMM:   Inserting %d hexa cells...\n", static_cast<int>(nHexas));
        if (linear)
            m_zLinearHexas[i].assign(static_cast<size_t>(nHexas), nullptr);
        for (int64_t h = 0; h < nHexas; ++h) {
            int64_t numbers[8] = {};
            instance->GetHexa(0, h, numbers);
            INode* corner[8];
            for (int k = 0; k < 8; ++k)
                corner[k] = GetNodeWithID(static_cast<int>(i), numbers[k]);
            IElement* hexa = volume->createHexa(corner);
            if (hexa == nullptr)
                throw int(QOR_GENERAL_FAILED);
            hexa->setFlag3();
            if (linear)
                m_zLinearHexas[i][static_cast<size_t>(h)] = hexa;
        }
        if (linear)
            std::sort(m_zLinearHexas[i].begin(), m_zLinearHexas[i].end());
    }
}

void qorHybridHexMesher::AddPyramidsToVolumes()
{
    for (size_t i = 0; i < m_zInstances.size() && i < m_zVolumes.size(); ++i) {
        IMeshVolume* volume = m_zVolumes[i];
        IHHMMMesher* instance = m_zInstances[i];
        if (volume == nullptr || instance == nullptr)
            continue;
        const int64_t n = instance->GetNumPyramids(0);
        print("HHMM:   Inserting %d pyramids...\n", static_cast<int>(n));
        for (int64_t p = 0; p < n; ++p) {
            int64_t numbers[5] = {};
            instance->GetPyramid(0, p, numbers);
            INode* corner[5];
            for (int k = 0; k < 5; ++k)
                corner[k] = GetNodeWithID(static_cast<int>(i), numbers[k]);
            if (volume->createPyramid(corner) == nullptr)
                throw int(QOR_GENERAL_FAILED);
            for (int k = 0; k < 4; ++k)
                m_zPyramidBaseNodes.insert(corner[k]);
        }
    }
}

int qorHybridHexMesher::GetHexaOrder() { return m_pzSupport != nullptr ? m_pzSupport->queryHexaOrder() : -1; }

void qorHybridHexMesher::CreateDropMidNodes()
{
    if (m_zInstances.empty())
        return;
    for (size_t i = 0; i < m_zInstances.size() && i < m_zVolumes.size(); ++i) {
        IMeshVolume* volume = m_zVolumes[i];
        if (volume == nullptr || m_zInstances[i] == nullptr)
            continue;
        if (m_pzSupport != nullptr && m_pzSupport->queryHexaOrder() == 1 && volume->queryElementOrder() == 2)
            createDropMidNodes(static_cast<int>(i));
    }
}

void qorHybridHexMesher::createDropMidNodes(int mesher)
{
    IHHMMMesher* instance = m_zInstances[static_cast<size_t>(mesher)];
    struct PairLess {
        bool operator()(const std::pair<INode*, INode*>& a, const std::pair<INode*, INode*>& b) const
        {
            const int a0 = std::min(a.first->queryId(), a.second->queryId());
            const int a1 = std::max(a.first->queryId(), a.second->queryId());
            const int b0 = std::min(b.first->queryId(), b.second->queryId());
            const int b1 = std::max(b.first->queryId(), b.second->queryId());
            return a0 != b0 ? a0 < b0 : a1 < b1;
        }
    };
    std::set<std::pair<INode*, INode*>, PairLess> pairs;
    const int64_t n = instance->GetNumPyramids(0);
    for (int64_t p = 0; p < n; ++p) {
        int64_t numbers[5] = {};
        instance->GetPyramid(0, p, numbers);
        INode* c[5];
        for (int k = 0; k < 5; ++k)
            c[k] = GetNodeWithID(mesher, numbers[k]);
        for (int k = 0; k < 4; ++k) {
            pairs.insert({c[k], c[(k + 1) % 4]});
            m_zPyramidBaseNodes.insert(c[k]);
        }
    }
    print("HHMM: Going through %d drop midnodes to create...\n", static_cast<int>(pairs.size()));
    int counted = 0;
    for (const auto& pair : pairs) {
        IElementEdge* edge = nullptr;
        for (IElementEdge* candidate : pair.first->queryElementEdgeVector()) {
            INode* ends[2] = {};
            candidate->getEndNodes(ends);
            if ((ends[0] == pair.first && ends[1] == pair.second) || (ends[0] == pair.second && ends[1] == pair.first)) {
                edge = candidate;
                break;
            }
        }
        if (edge == nullptr)
            continue;
        ++counted;
        if (edge->queryMidNode() != nullptr)
            continue;
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        double a[3], b[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        const double mid[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
        INode* created = CFemFactory::getInstance()->createDropMidNode(mid);
        if (created == nullptr)
            continue;
        edge->setMidNode(created);
        m_zDropMidNodes.push_back(DropMidNode{ends[0], ends[1], created});
    }
    print("HHMM: Created %d drop midnodes\n", counted);
}

bool qorHybridHexMesher::IsPyramidBaseNode(INode* node)
{
    return node != nullptr && m_zPyramidBaseNodes.count(node) != 0;
}

const std::vector<IElement*>& qorHybridHexMesher::GetLinearHexas(IMeshVolume* volume) const
{
    const auto found = m_zMesherIndex.find(volume);
    if (found == m_zMesherIndex.end() || found->second < 0 ||
        static_cast<size_t>(found->second) >= m_zLinearHexas.size())
        return m_zNoElements;
    return m_zLinearHexas[static_cast<size_t>(found->second)];
}

int qorHybridHexMesher::GetNumLinearHexas(IMeshVolume* volume) const
{
    return static_cast<int>(GetLinearHexas(volume).size());
}

bool qorHybridHexMesher::GetDropMidNode(int index, INode*& first, INode*& second, INode*& mid) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_zDropMidNodes.size())
        return false;
    const DropMidNode& entry = m_zDropMidNodes[static_cast<size_t>(index)];
    first = entry.first;
    second = entry.second;
    mid = entry.mid;
    return true;
}

// ---------------------------------------------------------------------------
// Shell route

void qorHybridHexMesher::SendShellVolumeMeshControls(IHHMMMesher* instance,
                                                     const std::list<TYX::CaeQor::qorBoundingVolumeData>& controls)
{
    sendControls(instance, std::vector<TYX::CaeQor::qorBoundingVolumeData>(controls.begin(), controls.end()));
}

void qorHybridHexMesher::MeshSolidFromShellEnvelope(int numNodes, int numTriangles, const double* coordinates,
                                                    const int* triangles,
                                                    const std::list<TYX::CaeQor::qorBoundingVolumeData>& controls,
                                                    bool allComponents)
{
    print("HHMM: Sending solid from shell envelope to hybrid mesher\n");
    deleteInstances();
    m_zInteriorNodes.clear();
    if (m_pzFactory == nullptr)
        LoadHHMMLibrary();
    if (m_pzFactory == nullptr) {
        print("HHMM: Could not load library. Hybrid hex mesh will not be generated\n");
        return;
    }
    IHHMMMesher* instance = m_pzFactory->createObject();
    if (instance == nullptr) {
        print("HHMM: Library loaded properly, but could not obtain hybrid mesher instance. Hybrid mesh will not be "
              "generated\n");
        return;
    }
    print("HHMM: Library loaded successfully; instance has revision number %d\n",
          static_cast<int>(instance->GetRevision()));
    print("HHMM: Activating pyramid creation...\n");
    m_zInstances.push_back(instance);
    m_zMesherIndex.emplace(nullptr, 0);
    m_zVolumes.push_back(nullptr);
    m_zLinearHexas.emplace_back();
    print("HHMM:   Sending %d nodes as input...\n", numNodes);
    for (int i = 0; i < numNodes; ++i)
        instance->AddNode(i, coordinates[3 * static_cast<size_t>(i)], coordinates[3 * static_cast<size_t>(i) + 1],
                          coordinates[3 * static_cast<size_t>(i) + 2]);
    print("HHMM:   Sending %d tris as input...\n", numTriangles);
    for (int t = 0; t < numTriangles; ++t)
        instance->AddTriangle(0, triangles[3 * static_cast<size_t>(t)], triangles[3 * static_cast<size_t>(t) + 1],
                              triangles[3 * static_cast<size_t>(t) + 2]);
    SendOptions(0, allComponents);
    SendShellVolumeMeshControls(instance, controls);
    print("HHMM:   Launching hybrid meshing operation...\n");
    instance->Run();
    FillInteriorNodeVectors();
    print("HHMM:   Hex mesher created a total of %d hexahedral cells (%d total nodes)\n",
          static_cast<int>(instance->GetNumHexas(0)), static_cast<int>(instance->GetNumNodes(0)));
    print("HHMM:   Hex mesher created %d envelopes\n", static_cast<int>(instance->GetNumEnvelopes(0)));
}

void qorHybridHexMesher::FillInteriorNodeVectors()
{
    m_zInteriorNodes.clear();
    IHHMMMesher* instance = firstInstance();
    if (instance == nullptr)
        return;
    const int64_t nComponents = instance->GetNumComponents();
    for (int64_t j = 0; j < nComponents; ++j) {
        std::map<int64_t, int> position;
        const int64_t nNodes = instance->GetNumNodes(j);
        for (int64_t k = 0; k < nNodes; ++k) {
            int64_t number = -1;
            double x = 0, y = 0, z = 0;
            instance->GetNode(j, k, number, x, y, z);
            position.emplace(number, static_cast<int>(k));
        }
        std::set<int64_t> onEnvelope;
        for (int64_t e = 0; e < instance->GetNumEnvelopes(j); ++e) {
            int64_t n = 0, f = 0;
            instance->GetHexEnvelopeSizes(j, e, n, f);
            for (int64_t k = 0; k < n; ++k) {
                int64_t number = -1;
                double x = 0, y = 0, z = 0;
                instance->GetHexEnvelopeNode(j, e, k, number, x, y, z);
                onEnvelope.insert(number);
            }
        }
        std::set<int> interior;
        for (int64_t h = 0; h < instance->GetNumHexas(j); ++h) {
            int64_t numbers[8] = {};
            instance->GetHexa(j, h, numbers);
            for (const int64_t number : numbers) {
                if (onEnvelope.count(number) != 0)
                    continue;
                const auto found = position.find(number);
                if (found == position.end())
                    throw std::logic_error(
                        "qorHybridHexMesher::FillInteriorNodeVectors(): could not find hexahedral node!");
                interior.insert(found->second);
            }
        }
        m_zInteriorNodes.emplace_back(interior.begin(), interior.end());
    }
}

void qorHybridHexMesher::GetTetMeshEnvelopeFromShell(int component, int envelope, std::vector<int64_t>& numbers,
                                                     std::vector<double>& coordinates, std::vector<int>& triangles,
                                                     int& hexSideCount)
{
    coordinates.clear();
    triangles.clear();
    IHHMMMesher* instance = instanceFor(nullptr, false);
    if (instance == nullptr || envelope < 0 || envelope >= instance->GetNumEnvelopes(component))
        throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): envelope index out of range");
    int64_t nInput = 0, fInput = 0, nHex = 0, fHex = 0;
    instance->GetInputEnvelopeSizes(component, envelope, nInput, fInput);
    instance->GetHexEnvelopeSizes(component, envelope, nHex, fHex);
    hexSideCount = static_cast<int>(nHex);
    std::map<int64_t, int> local;
    auto addNode = [&](int64_t number, double x, double y, double z) {
        coordinates.insert(coordinates.end(), {x, y, z});
        local.emplace(number, static_cast<int>(numbers.size()));
        numbers.push_back(number);
    };
    for (int64_t i = 0; i < nHex; ++i) {
        int64_t number = -1;
        double x = 0, y = 0, z = 0;
        instance->GetHexEnvelopeNode(component, envelope, i, number, x, y, z);
        addNode(number, x, y, z);
    }
    for (int64_t i = 0; i < nInput; ++i) {
        int64_t number = -1;
        double x = 0, y = 0, z = 0;
        instance->GetInputEnvelopeNode(component, envelope, i, number, x, y, z);
        addNode(number, x, y, z);
    }
    auto addFace = [&](int64_t corners, const int64_t* corner) {
        if (corners != 3)
            throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelopeFromShell(): should only get tri faces!");
        for (int k = 0; k < 3; ++k) {
            const auto found = local.find(corner[k]);
            if (found == local.end())
                throw std::logic_error("qorHybridHexMesher::GetTetMeshEnvelope(): invalid nodeID");
            triangles.push_back(found->second);
        }
    };
    for (int64_t f = 0; f < fHex; ++f) {
        int64_t corners = 0, corner[4] = {};
        instance->GetHexEnvelopeFace(component, envelope, f, corners, corner);
        addFace(corners, corner);
    }
    for (int64_t f = 0; f < fInput; ++f) {
        int64_t corners = 0, corner[4] = {};
        instance->GetInputEnvelopeFace(component, envelope, f, corners, corner);
        addFace(corners, corner);
    }
    print("HHMM: Tet mesh envelope has %d nodes and %d connectivity items\n",
          static_cast<int>(coordinates.size() / 3), static_cast<int>(triangles.size() / 3));
}

void qorHybridHexMesher::GetHexMeshEnvNodeByIndex(int component, int envelope, int index, int64_t& number)
{
    IHHMMMesher* instance = firstInstance();
    if (instance == nullptr)
        return;
    if (envelope < 0 || envelope >= instance->GetNumEnvelopes(component))
        throw std::logic_error("qorHybridHexMesher::GetHexMeshEnvNodeByIndex(): incorrect envelope index");
    double x = 0, y = 0, z = 0;
    instance->GetHexEnvelopeNode(component, envelope, index, number, x, y, z);
}

void qorHybridHexMesher::GetExtraInteriorNodeFromShell(int component, int k, int64_t& number, double coordinates[3])
{
    IHHMMMesher* instance = firstInstance();
    if (instance == nullptr)
        throw std::logic_error("qorHybridHexMesher::GetExtraInteriorNodeFromShell(): missing hybrid mesher instance!");
    if (component < 0 || static_cast<size_t>(component) >= m_zInteriorNodes.size())
        throw std::logic_error(
            "qorHybridHexMesher::GetExtraInteriorNodeFromShell(): componentIndex out of range!");
    const std::vector<int>& list = m_zInteriorNodes[static_cast<size_t>(component)];
    if (k < 0 || static_cast<size_t>(k) >= list.size())
        throw std::logic_error("qorHybridHexMesher::GetExtraInteriorNodeFromShell(): nodeIndex out of range!");
    instance->GetNode(component, list[static_cast<size_t>(k)], number, coordinates[0], coordinates[1],
                      coordinates[2]);
}

void qorHybridHexMesher::GetHexaFromShell(int component, int index, int64_t numbers[8])
{
    IHHMMMesher* instance = firstInstance();
    if (instance == nullptr)
        throw std::logic_error("qorHybridHexMesher::GetHexaFromShell(): missing hybrid mesher instance!");
    if (index < 0 || index >= instance->GetNumHexas(component))
        throw std::logic_error("qorHybridHexMesher::GetHexaFromShell(): hexaIndex out of range!");
    instance->GetHexa(component, index, numbers);
}

void qorHybridHexMesher::GetPyraFromShell(int component, int index, int64_t numbers[5])
{
    IHHMMMesher* instance = firstInstance();
    if (instance == nullptr)
        throw std::logic_error("qorHybridHexMesher::GetPyraFromShell(): missing hybrid mesher instance!");
    if (index < 0 || index >= instance->GetNumPyramids(component))
        throw std::logic_error("qorHybridHexMesher::GetPyraFromShell(): pyraIndex out of range!");
    instance->GetPyramid(component, index, numbers);
}

int qorHybridHexMesher::GetNumberOfInternalHexaNodesFromShell(int component)
{
    if (component < 0 || static_cast<size_t>(component) >= m_zInteriorNodes.size())
        throw std::logic_error(
            "qorHybridHexMesher::GetNumberOfInternalHexaNodesFromShell(): componentIndex out of range!");
    return static_cast<int>(m_zInteriorNodes[static_cast<size_t>(component)].size());
}

int qorHybridHexMesher::GetNumComponentsFromShell()
{
    IHHMMMesher* instance = instanceFor(nullptr, false);
    return instance != nullptr ? static_cast<int>(instance->GetNumComponents()) : 0;
}

int qorHybridHexMesher::GetNumNodesFromShell(int component)
{
    return firstInstance() != nullptr ? static_cast<int>(firstInstance()->GetNumNodes(component)) : 0;
}

int qorHybridHexMesher::GetNumHexasFromShell(int component)
{
    return firstInstance() != nullptr ? static_cast<int>(firstInstance()->GetNumHexas(component)) : 0;
}

int qorHybridHexMesher::GetNumAdditionalNodesFromShell(int component)
{
    return firstInstance() != nullptr ? static_cast<int>(firstInstance()->GetNumAdditionalNodes(component)) : 0;
}

int qorHybridHexMesher::GetNumPyrasFromShell(int component)
{
    return firstInstance() != nullptr ? static_cast<int>(firstInstance()->GetNumPyramids(component)) : 0;
}
