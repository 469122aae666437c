// Flythrough camera along its own rotation keys: the keyed camera path by POV-Ray's clock.
#declare CamPos = <Camera_Translate_x, Camera_Translate_y, Camera_Translate_z>;
#declare tgt3 = vnormalize(vrotate(<1, 0, 0>, <Camera_Rotation_x, Camera_Rotation_y, Camera_Rotation_z>));
#declare CamUp = vnormalize(vrotate(<0, 0, 1>, <Camera_Rotation_x, Camera_Rotation_y, Camera_Rotation_z>));
#declare CamRight = vnormalize(vcross(tgt3, CamUp));
#declare CamPos = CamPos + CamRight * StereoFactor * Stereogram_DistanceOfEye / 2;
#declare tgt3 = vaxis_rotate(tgt3, CamUp, -StereoFactor * StereoToeIn);
#declare Camera = camera {
CAMERATYPE
	location CamPos
	look_at CamPos + tgt3
	sky CamUp
	angle CameraAngle
	right -x*image_width/image_height
FOCALBLUR
}
