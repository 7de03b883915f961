#pragma once

#include "view_model/axis_server_models.h"
#include "view_model/camera_view_model.h"
#include "view_model/cameras_view_model.h"
#include "view_model/modal_view_model.h"
#include "view_model/user_view_model.h"

#include <QObject>

#include <memory>
#include <unordered_map>

/// The application-wide state container: owns the long-lived view models for the whole run.
class StateContainer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(UserViewModel *userViewModel READ userViewModel CONSTANT)
    Q_PROPERTY(CamerasViewModel *camerasViewModel READ camerasViewModel CONSTANT)
    Q_PROPERTY(ModalViewModel *modalViewModel READ modalViewModel CONSTANT)
public:
    explicit StateContainer(QObject *parent = nullptr);
    /// Aborts the fetches of the cameras still under way, while their view model still exists.
    ~StateContainer() override;

    /// userViewModelProvider: the one UserViewModel, created on first use, kept for the run.
    UserViewModel *userViewModel();
    /// camerasRepositoryProvider: one CamerasRepository with a new HTTP client, made on first use;
    /// its requests end with the container.
    std::shared_ptr<CamerasRepository> camerasRepository();
    /// camerasViewModelProvider: the one CamerasViewModel, created on first use with the
    /// provider's repository, kept for the run.
    CamerasViewModel *camerasViewModel();
    /// cameraViewModelProvider: one view model per state object, told apart by identity only.
    /// The first request creates it with the key as its initial state (no input or output);
    /// later ones return it. Kept for the run, and so is its key.
    CameraViewModel *cameraViewModel(const std::shared_ptr<const CameraState> &key);
    /// modalViewModelProvider: the one ModalViewModel, created on first use, kept for the run.
    ModalViewModel *modalViewModel();
    /// The Axis servers' models read during the run.
    AxisServerModels *axisServerModels() { return &m_axisServerModels; }

private:
    /// The cameras repository's requests.
    HttpRequestScope m_siteRequests;
    UserViewModel *m_userViewModel = nullptr;
    std::shared_ptr<CamerasRepository> m_camerasRepository;
    CamerasViewModel *m_camerasViewModel = nullptr;
    ModalViewModel *m_modalViewModel = nullptr;
    AxisServerModels m_axisServerModels;
    struct CameraEntry
    {
        // Held so that the address of the key can never be reused by another state.
        std::shared_ptr<const CameraState> key;
        CameraViewModel *viewModel = nullptr;
    };
    std::unordered_map<const CameraState *, CameraEntry> m_cameraViewModels;
};
