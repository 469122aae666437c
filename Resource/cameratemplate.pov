// Flythrough camera that looks at its anchor: the keyed camera and anchor paths by POV-Ray's clock.
#declare CamPos = <Camera_Translate_x, Camera_Translate_y, Camera_Translate_z>;
#declare AncPos = <Anchor_Translate_x, Anchor_Translate_y, Anchor_Translate_z>;
#declare tgt3 = AncPos - CamPos;
#if (vlength(tgt3) < 1e-9)
#declare tgt3 = vrotate(<1, 0, 0>, <Camera_Rotation_x, Camera_Rotation_y, Camera_Rotation_z>);
#end
#declare tgt3 = vnormalize(tgt3);
#declare CamUp = vrotate(<0, 0, 1>, <Camera_Rotation_x, Camera_Rotation_y, Camera_Rotation_z>);
#if (vlength(vcross(tgt3, CamUp)) < 1e-9)
#declare CamUp = <0, 1, 0>;
#end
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
